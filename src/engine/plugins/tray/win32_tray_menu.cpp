#include "win32_tray_menu.h"

#include <memory>
#include <type_traits>

namespace {
using MenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, decltype(&DestroyMenu)>;

// Menu texts are plain: "&" would otherwise underline the next letter as a shortcut.
std::wstring menuText(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&")).toStdWString();
}
} // namespace

Win32TrayMenu::Win32TrayMenu(QList<TrayMenuItem> items)
    : m_items(std::move(items)) {
}

std::optional<QString> Win32TrayMenu::pick(HWND owner, POINT position) const {
    if (m_items.isEmpty())
        return std::nullopt;
    const MenuHandle menu(CreatePopupMenu(), &DestroyMenu);
    if (!menu)
        return std::nullopt;
    // Command 0 means "nothing picked", so item i is command i + 1.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const TrayMenuItem& item = m_items[i];
        AppendMenuW(menu.get(), MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED),
                    static_cast<UINT_PTR>(i + 1), menuText(item.text).c_str());
    }
    // Without the owner in the foreground the menu would stay open after a click elsewhere;
    // the posted message lets the next right click open it again (Microsoft's TrackPopupMenu
    // remarks).
    SetForegroundWindow(owner);
    const UINT alignment = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    const BOOL command =
        TrackPopupMenuEx(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | alignment,
                         position.x, position.y, owner, nullptr);
    PostMessageW(owner, WM_NULL, 0, 0);
    if (command <= 0 || command > m_items.size())
        return std::nullopt;
    return m_items[command - 1].id;
}
