#include "window_listeners.h"

void WindowListeners::add(WindowListener* listener) {
    if (listener && !_listeners.contains(listener))
        _listeners.append(listener);
}

void WindowListeners::remove(WindowListener* listener) {
    _listeners.removeAll(listener);
}

void WindowListeners::notifyCloseLater() {
    QMetaObject::invokeMethod(this, &WindowListeners::notifyClose, Qt::QueuedConnection);
}

void WindowListeners::notifyClose() {
    // A listener may remove another while it is told.
    const QList<WindowListener*> listeners = _listeners;
    for (WindowListener* listener : listeners) {
        if (_listeners.contains(listener))
            listener->onWindowClose();
    }
}
