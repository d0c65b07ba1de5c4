/*
 * Keeps plain listener pointers and tells them of a close through a queued call, never from inside
 * the caller. A listener must be removed before it dies.
 */
#include "window_listeners.h"

void WindowListeners::add(WindowListener* listener) {
    if (listener && !m_listeners.contains(listener))
        m_listeners.append(listener);
}

void WindowListeners::remove(WindowListener* listener) {
    m_listeners.removeAll(listener);
}

void WindowListeners::notifyCloseLater() {
    QMetaObject::invokeMethod(this, &WindowListeners::notifyClose, Qt::QueuedConnection);
}

void WindowListeners::notifyClose() {
    // A listener may remove another while it is told.
    const QList<WindowListener*> listeners = m_listeners;
    for (WindowListener* listener : listeners) {
        // Checks the live list, not the copy: if A removes B while being told, B is still in the
        // copy but is skipped.
        if (m_listeners.contains(listener))
            listener->onWindowClose();
    }
}
