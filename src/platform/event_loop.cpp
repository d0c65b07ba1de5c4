/*
 * Lets a coroutine give way to the event loop, or run with nobody awaiting it: a wrapper coroutine
 * then awaits the task and logs what it throws.
 */
#include "event_loop.h"

#include "failure.h"
#include "log.h"

#include <QCoreApplication>
#include <QTimer>
#include <coroutine>

namespace {

struct NextLoopPass {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const {
        // A zero timer fires only once control is back in the loop, so the coroutine resumes from
        // there.
        QTimer::singleShot(0, QCoreApplication::instance(), [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

// The category outlives the task: categories are static.
QCoro::Task<void> runLogged(QCoro::Task<void> task, QString label,
                            const QLoggingCategory* category) {
    try {
        co_await std::move(task);
    } catch (...) {
        qCDebug(*category).noquote()
            << label + QStringLiteral(": ") + describeFailure(std::current_exception());
    }
}

} // namespace

QCoro::Task<void> yieldToEventLoop() {
    co_await NextLoopPass{};
}

void startDetached(QCoro::Task<void> task, QString label, const QLoggingCategory& category) {
    // The returned task can be dropped: a QCoro coroutine starts at once and its frame lives until
    // it ends.
    runLogged(std::move(task), std::move(label), &category);
}

void startDetached(QCoro::Task<void> task, QString label) {
    startDetached(std::move(task), std::move(label), lcVelmora());
}
