/*
 * Shows queued message bars one after another: the timer or a caller removes the current one, and
 * the next follows in the order they were added.
 */
#include "transient_messages.h"

#include "platform/clock.h"

TransientMessages::TransientMessages(QObject* parent)
    : QObject(parent)
    , m_timer(Clock::instance().createTimer()) {
    m_timer->setSingleShot(true);
    connect(m_timer.get(), &Timer::timeout, this, &TransientMessages::removeCurrent);
}

TransientMessages::~TransientMessages() = default;

void TransientMessages::show(TransientMessage message) {
    m_waiting.append(std::move(message));
    if (!m_current)
        showNext();
}

void TransientMessages::removeCurrent() {
    if (!m_current)
        return;
    m_timer->stop();
    m_current.reset();
    showNext();
    // showNext has already sent the signal if a bar was waiting; this covers the change to none.
    if (!m_current)
        emit currentChanged();
}

void TransientMessages::showNext() {
    if (m_waiting.isEmpty())
        return;
    m_current = m_waiting.takeFirst();
    m_timer->start(m_current->duration);
    emit currentChanged();
}
