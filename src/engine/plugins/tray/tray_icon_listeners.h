#pragma once

#include "platform/tray_icon.h"

#include <QList>
#include <QObject>

// The listeners of a tray icon, told on the next pass of the loop: outside the system's call
// that reported the click, which a listener may answer by ending the process.
class TrayIconListeners : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Not owned; adding one twice keeps one.
    void add(TrayIconListener* listener);
    void remove(TrayIconListener* listener);
    void notifyActivatedLater();
    void notifyMenuItemLater(const QString& id);

private:
    template <typename Tell> void notify(Tell tell);

    QList<TrayIconListener*> m_listeners;
};
