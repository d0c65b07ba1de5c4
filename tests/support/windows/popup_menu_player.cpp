/*
 * Polls every 20 ms for a visible popup menu of the chosen thread, then records its items and
 * posts the keys, once per player. The timer belongs to the thread that made the player, so that
 * thread must be dispatching messages, in a menu's own loop or in waitUntilPlayed(), for a tick to
 * arrive.
 */
#include "popup_menu_player.h"

#include <QDeadlineTimer>
#include <QString>

PopupMenuPlayer* PopupMenuPlayer::s_current = nullptr;

PopupMenuPlayer::PopupMenuPlayer(QList<WPARAM> keys, DWORD menuThread)
    : m_keys(std::move(keys))
    , m_menuThread(menuThread) {
    // The timer callback has no parameter for an object, so tick() finds the player here; only one
    // can be served at a time.
    s_current = this;
    m_timer = SetTimer(nullptr, 0, 20, tick);
}

PopupMenuPlayer::~PopupMenuPlayer() {
    KillTimer(nullptr, m_timer);
    s_current = nullptr;
}

bool PopupMenuPlayer::waitUntilPlayed(int ms) {
    for (QDeadlineTimer deadline(ms); !m_played && !deadline.hasExpired();) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(deadline.remainingTime()), QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    return m_played;
}

void CALLBACK PopupMenuPlayer::tick(HWND, UINT, UINT_PTR, DWORD) {
    // The system's class of popup menu windows.
    const HWND menuWindow = FindWindowW(L"#32768", nullptr);
    if (s_current && !s_current->m_played && menuWindow && IsWindowVisible(menuWindow) &&
        GetWindowThreadProcessId(menuWindow, nullptr) == s_current->m_menuThread)
        s_current->play(menuWindow);
}

void PopupMenuPlayer::play(HWND menuWindow) {
    // Ticks go on after this one; the flag makes them skip the menu.
    m_played = true;
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[100] = {};
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_STRING | MIIM_STATE;
        item.dwTypeData = text;
        item.cch = 100;
        GetMenuItemInfoW(menu, i, TRUE, &item);
        m_shownItems.append(QString::fromWCharArray(text) +
                            ((item.fState & MFS_GRAYED) ? QStringLiteral(" (grayed)") : QString()));
    }
    // Posted, not sent: the keys queue in order and the menu's own loop takes them after this
    // returns.
    for (const WPARAM key : m_keys)
        PostMessageW(menuWindow, WM_KEYDOWN, key, 0);
}
