#include "win32_tray_icon.h"

#include "platform/log.h"
#include "win32_fixed_text.h"
#include "win32_tray_menu.h"

#include <QPointer>

namespace {
// What the icon shows always goes along: the icon, the tooltip (shown in version 4 only with
// NIF_SHOWTIP) and where to tell about clicks.
constexpr UINT everything = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;

QString actionName(DWORD action) {
    switch (action) {
    case NIM_MODIFY:
        return QStringLiteral("changing");
    case NIM_DELETE:
        return QStringLiteral("removing");
    default:
        return QStringLiteral("setting the version of");
    }
}
} // namespace

Win32TrayIcon::Win32TrayIcon(QObject* parent)
    : QObject(parent)
    , m_taskbarCreated(RegisterWindowMessageW(L"TaskbarCreated"))
    , m_window([this](UINT message, WPARAM wParam, LPARAM lParam) {
        return handleMessage(message, wParam, lParam);
    }) {
    if (!m_window.handle()) {
        qCWarning(lcEngine).noquote()
            << QStringLiteral("Tray icon: no window for the notification area "
                              "(error %1)")
                   .arg(GetLastError());
        return;
    }
    // Explorer's broadcast still reaches a program that runs elevated.
    ChangeWindowMessageFilterEx(m_window.handle(), m_taskbarCreated, MSGFLT_ALLOW, nullptr);
}

Win32TrayIcon::~Win32TrayIcon() {
    setVisible(false);
}

bool Win32TrayIcon::isAvailable() const {
    return m_window.handle() && FindWindowW(L"Shell_TrayWnd", nullptr);
}

void Win32TrayIcon::setIcon(const QString& imageFile) {
    // The shell keeps its own copy: the old image goes once the new one is in place.
    const Win32TrayIconImage previous = std::exchange(m_image, Win32TrayIconImage(imageFile));
    if (m_visible)
        send(NIM_MODIFY, iconData(NIF_ICON));
}

void Win32TrayIcon::setToolTip(const QString& toolTip) {
    m_toolTip = toolTip;
    if (m_visible)
        send(NIM_MODIFY, iconData(NIF_TIP | NIF_SHOWTIP));
}

void Win32TrayIcon::setMenu(const QList<TrayMenuItem>& items) {
    m_menu = items;
}

void Win32TrayIcon::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (visible)
        add();
    else
        send(NIM_DELETE, iconData(0));
}

void Win32TrayIcon::showMessage(const QString& title, const QString& text) {
    setVisible(true);
    NOTIFYICONDATAW data = iconData(NIF_INFO);
    copyToFixedText(title, data.szInfoTitle);
    copyToFixedText(text, data.szInfo);
    // The icon's own image beside the title; no sound or toast while the member does not want
    // to be disturbed (presenting, full screen, focus assist).
    data.dwInfoFlags = NIIF_USER | NIIF_RESPECT_QUIET_TIME;
    data.hBalloonIcon = m_image.handle();
    send(NIM_MODIFY, data);
}

void Win32TrayIcon::addListener(TrayIconListener* listener) {
    m_listeners.add(listener);
}

void Win32TrayIcon::removeListener(TrayIconListener* listener) {
    m_listeners.remove(listener);
}

std::optional<LRESULT> Win32TrayIcon::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == callbackMessage) {
        // Version 4: the event and the icon in lParam, the place on the screen in wParam.
        if (HIWORD(lParam) == iconId)
            handleCallback(LOWORD(lParam), POINT{static_cast<short>(LOWORD(wParam)),
                                                 static_cast<short>(HIWORD(wParam))});
        return 0;
    }
    if (message == m_taskbarCreated) {
        // A new Explorer knows no icon of the one before.
        if (m_visible)
            add();
        return 0;
    }
    return std::nullopt;
}

void Win32TrayIcon::handleCallback(UINT event, POINT position) {
    switch (event) {
    // A click, or Enter or Space on the icon; the plain mouse messages come along, and are not
    // a second activation.
    case NIN_SELECT:
    case NIN_KEYSELECT:
        m_listeners.notifyActivatedLater();
        break;
    // A right click, or the menu key or Shift+F10 on the icon.
    case WM_CONTEXTMENU:
        showMenu(position);
        break;
    default:
        break;
    }
}

void Win32TrayIcon::showMenu(POINT position) {
    // The menu serves the thread's messages while it is open, among them a host window's
    // destruction, which takes the engine and this icon with it.
    const QPointer<Win32TrayIcon> self(this);
    const std::optional<QString> picked = Win32TrayMenu(m_menu).pick(m_window.handle(), position);
    if (self && picked)
        m_listeners.notifyMenuItemLater(*picked);
}

void Win32TrayIcon::add() {
    NOTIFYICONDATAW data = iconData(everything);
    if (!tell(NIM_ADD, data) && !tell(NIM_MODIFY, data)) {
        qCWarning(lcEngine).noquote()
            << QStringLiteral("Tray icon: the shell refused the icon; it is put "
                              "in when Explorer starts");
        return;
    }
    data.uVersion = NOTIFYICON_VERSION_4;
    send(NIM_SETVERSION, data);
}

NOTIFYICONDATAW Win32TrayIcon::iconData(UINT flags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = m_window.handle();
    data.uID = iconId;
    data.uFlags = flags;
    data.uCallbackMessage = callbackMessage;
    data.hIcon = m_image.handle();
    copyToFixedText(m_toolTip, data.szTip);
    return data;
}

bool Win32TrayIcon::tell(DWORD action, NOTIFYICONDATAW data) const {
    return m_window.handle() && Shell_NotifyIconW(action, &data);
}

void Win32TrayIcon::send(DWORD action, const NOTIFYICONDATAW& data) const {
    if (!tell(action, data))
        qCWarning(lcEngine).noquote()
            << QStringLiteral("Tray icon: the shell refused %1 the icon").arg(actionName(action));
}
