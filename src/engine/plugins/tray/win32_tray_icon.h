#pragma once

#include "platform/tray_icon.h"
#include "tray_icon_listeners.h"
#include "win32_tray_icon_image.h"
#include "win32_tray_window.h"

#include <QObject>

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

// The icon in the taskbar's notification area, through Shell_NotifyIconW (version 4 of its
// callback): the shell tells its hidden window about clicks, and Explorer's restart
// ("TaskbarCreated") puts a visible icon back.
class Win32TrayIcon : public QObject, public TrayIcon {
    Q_OBJECT
public:
    // What the shell posts to the icon's window; the window's class is the icon's own.
    static constexpr UINT callbackMessage = WM_APP + 1;
    // The icon's number among the window's icons: it has only this one.
    static constexpr UINT iconId = 1;

    explicit Win32TrayIcon(QObject* parent = nullptr);
    // Takes the icon out of the notification area, which would show it until the pointer
    // passes over it otherwise.
    ~Win32TrayIcon() override;

    // While Explorer's taskbar window exists: a shell without one has no notification area.
    bool isAvailable() const override;
    void setIcon(const QString& imageFile) override;
    // At most 127 UTF-16 units, the shell's field.
    void setToolTip(const QString& toolTip) override;
    void setMenu(const QList<TrayMenuItem>& items) override;
    void setVisible(bool visible) override;
    // The icon's balloon (a toast on Windows 10 and 11), title and text cut to the shell's 63
    // and 255 UTF-16 units. Windows shows it only for an icon in the notification area: a
    // hidden icon is put in first, and stays.
    void showMessage(const QString& title, const QString& text) override;
    void addListener(TrayIconListener* listener) override;
    void removeListener(TrayIconListener* listener) override;

private:
    std::optional<LRESULT> handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void handleCallback(UINT event, POINT position);
    void showMenu(POINT position);
    // Puts the icon in with everything it shows, in version 4 of the callback; an icon the shell
    // still has is updated instead.
    void add();
    // The icon's data, with `flags` naming the parts that go along.
    NOTIFYICONDATAW iconData(UINT flags) const;
    // Whether the shell took it: it refuses without Explorer (yet) and for an icon it lost.
    bool tell(DWORD action, NOTIFYICONDATAW data) const;
    // The same, with a line in the log when it refuses.
    void send(DWORD action, const NOTIFYICONDATAW& data) const;

    const UINT m_taskbarCreated;
    TrayIconListeners m_listeners;
    Win32TrayIconImage m_image;
    QString m_toolTip;
    QList<TrayMenuItem> m_menu;
    bool m_visible = false;
    // Last, so that the window goes first.
    Win32TrayWindow m_window;
};
