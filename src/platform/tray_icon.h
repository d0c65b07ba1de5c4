#pragma once

#include <QList>
#include <QString>

// One entry of the tray icon's menu.
struct TrayMenuItem {
    // What the listeners are told when the member picks it.
    QString id;
    QString text;
    bool enabled = true;
};

// Told about what the member does with the tray icon, on the UI thread.
class TrayIconListener {
public:
    virtual ~TrayIconListener() = default;

    // The icon itself was clicked (activated from the keyboard).
    virtual void onTrayIconActivated() = 0;
    virtual void onTrayMenuItemTriggered(const QString& id) = 0;
};

// The app's icon in the desktop's notification area: the Windows taskbar's, a Linux desktop's
// StatusNotifierItem host. The UI engine's tray plug-in registers the real one; tests register
// a fake. Header-only, as WindowManager.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;

    // Whether the desktop can show the icon now: always on Windows, on Linux while a
    // StatusNotifierItem host runs. A window hidden without one could not be found again.
    virtual bool isAvailable() const = 0;
    // The image file (PNG) the icon shows, at the size the desktop asks for.
    virtual void setIcon(const QString& imageFile) = 0;
    virtual void setToolTip(const QString& toolTip) = 0;
    virtual void setMenu(const QList<TrayMenuItem>& items) = 0;
    // Puts the icon into the notification area or takes it out; it starts out.
    virtual void setVisible(bool visible) = 0;
    // A notification titled `title`, replacing the one shown before: the icon's balloon on
    // Windows (a toast on Windows 10 and 11), org.freedesktop.Notifications on Linux.
    virtual void showMessage(const QString& title, const QString& text) = 0;
    // Listeners are not owned; a listener removes itself before it goes.
    virtual void addListener(TrayIconListener* listener) = 0;
    virtual void removeListener(TrayIconListener* listener) = 0;

    // The registered tray icon; nullptr when none is (a test's engine, a host without one).
    static TrayIcon* instance();
    static void setInstance(TrayIcon* trayIcon);
};
