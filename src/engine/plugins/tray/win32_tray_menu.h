#pragma once

#include "platform/tray_icon.h"

#include <QList>

#include <optional>

#include <windows.h>

// The tray icon's menu, popped up where the member asked for it.
class Win32TrayMenu {
public:
    explicit Win32TrayMenu(QList<TrayMenuItem> items);

    // Runs the menu at `position` (screen pixels) for `owner` and returns the id of the item
    // picked; nothing when the member closed the menu or the menu has no items. The thread's
    // messages go on being served meanwhile, so the caller may be gone when it returns.
    std::optional<QString> pick(HWND owner, POINT position) const;

private:
    QList<TrayMenuItem> m_items;
};
