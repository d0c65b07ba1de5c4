#pragma once

#include "dbus_menu.h"
#include "platform/desktop_notifier.h"
#include "platform/tray_icon.h"
#include "status_notifier_item.h"
#include "status_notifier_watcher_client.h"
#include "tray_icon_listeners.h"

#include <QObject>

// The tray icon of a Linux desktop: a StatusNotifierItem on the session bus with its menu as a
// com.canonical.dbusmenu object, registered with the session's StatusNotifierWatcher while it is
// visible, and notifications through org.freedesktop.Notifications with the app's icon.
class StatusNotifierTrayIcon : public QObject, public TrayIcon {
    Q_OBJECT
public:
    explicit StatusNotifierTrayIcon(QObject* parent = nullptr);
    ~StatusNotifierTrayIcon() override;

    bool isAvailable() const override;
    void setIcon(const QString& imageFile) override;
    void setToolTip(const QString& toolTip) override;
    void setMenu(const QList<TrayMenuItem>& items) override;
    void setVisible(bool visible) override;
    void showMessage(const QString& title, const QString& text) override;
    void addListener(TrayIconListener* listener) override;
    void removeListener(TrayIconListener* listener) override;

private:
    TrayIconListeners m_listeners;
    StatusNotifierItem m_item;
    DBusMenu m_menu;
    StatusNotifierWatcherClient m_watcher;
    DesktopNotifier m_notifier;
    // The item's own bus name, held while the icon is visible: the watcher and the hosts forget
    // the item once it is released.
    QString m_serviceName;
    bool m_ownsServiceName = false;
    bool m_visible = false;
};
