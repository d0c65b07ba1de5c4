/*
 * Keeps the listeners and passes clicks and menu picks on to them through the Qt event loop. The
 * Later methods queue a call on this object, and notify then tells whoever is registered when that
 * call runs.
 */
#include "tray_icon_listeners.h"

void TrayIconListeners::add(TrayIconListener* listener) {
    if (listener && !m_listeners.contains(listener))
        m_listeners.append(listener);
}

void TrayIconListeners::remove(TrayIconListener* listener) {
    m_listeners.removeAll(listener);
}

void TrayIconListeners::notifyActivatedLater() {
    QMetaObject::invokeMethod(
        this,
        [this] { notify([](TrayIconListener* listener) { listener->onTrayIconActivated(); }); },
        Qt::QueuedConnection);
}

void TrayIconListeners::notifyMenuItemLater(const QString& id) {
    // The lambda holds its own copy of the id, as the caller's string may be gone when it runs.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            notify([&id](TrayIconListener* listener) { listener->onTrayMenuItemTriggered(id); });
        },
        Qt::QueuedConnection);
}

template <typename Tell> void TrayIconListeners::notify(Tell tell) {
    // A listener may remove another while it is told.
    const QList<TrayIconListener*> listeners = m_listeners;
    for (TrayIconListener* listener : listeners) {
        // Checked against the live list, since the copy still holds listeners removed during this
        // round.
        if (m_listeners.contains(listener))
            tell(listener);
    }
}
