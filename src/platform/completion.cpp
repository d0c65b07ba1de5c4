/*
 * Lets coroutines wait for a one-time outcome: the first complete() or fail() settles the handle
 * and later calls change nothing. Waiting on a settled handle skips the suspension and goes
 * straight to the failure check.
 */
#include "completion.h"

#include "clock.h"
#include "failure.h"

#include <QCoroSignal>

namespace {

// Joins several wake-up sources into one signal that a coroutine can await.
class Wakeup : public QObject {
    Q_OBJECT
signals:
    void fired();
};

} // namespace

void Completion::complete() {
    if (m_complete)
        return;
    m_complete = true;
    emit settled();
}

void Completion::fail(std::exception_ptr failure) {
    if (m_complete)
        return;
    // Stored before complete() sets the flag, because a waiter that sees the flag rethrows
    // whatever is stored here.
    m_failure = std::move(failure);
    complete();
}

void Completion::rethrowFailure() const {
    if (m_failure)
        std::rethrow_exception(m_failure);
}

QCoro::Task<void> Completion::wait() {
    if (!m_complete)
        co_await qCoro(this, &Completion::settled);
    rethrowFailure();
}

QCoro::Task<void> Completion::wait(std::chrono::milliseconds timeout) {
    if (!m_complete) {
        auto timer = Clock::instance().createTimer();
        timer->setSingleShot(true);
        Wakeup wakeup;
        connect(this, &Completion::settled, &wakeup, &Wakeup::fired);
        connect(timer.get(), &Timer::timeout, &wakeup, &Wakeup::fired);
        timer->start(timeout);
        co_await qCoro(&wakeup, &Wakeup::fired);
        // Either source fires the same signal, so the flag tells completion from timeout.
        if (!m_complete)
            throw TimeoutError(QStringLiteral("Timed out after %1 ms").arg(timeout.count()));
    }
    rethrowFailure();
}

#include "completion.moc"
