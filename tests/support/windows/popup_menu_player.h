#pragma once

#include <QList>
#include <QStringList>

#include <windows.h>

// Plays the member in the next popup menu that a thread opens: reads its items, then presses
// the keys. It looks for the menu on a timer of the thread that made the player: a menu of that
// same thread runs its own message loop, which serves the timer meanwhile; another program's
// menu is played while this thread waits in waitUntilPlayed.
class PopupMenuPlayer {
public:
    // `menuThread` is the thread whose menu is played: this one unless told.
    explicit PopupMenuPlayer(QList<WPARAM> keys, DWORD menuThread = GetCurrentThreadId());
    ~PopupMenuPlayer();
    PopupMenuPlayer(const PopupMenuPlayer&) = delete;
    PopupMenuPlayer& operator=(const PopupMenuPlayer&) = delete;

    // The texts of the items the menu showed, a grayed one followed by " (grayed)". Wine keeps a
    // menu's items in the process that made it: another program's menu shows none here.
    const QStringList& shownItems() const { return m_shownItems; }
    bool played() const { return m_played; }
    // Serves this thread's messages until the menu was played or `ms` have passed.
    bool waitUntilPlayed(int ms);

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);
    void play(HWND menuWindow);

    static PopupMenuPlayer* s_current;
    QList<WPARAM> m_keys;
    DWORD m_menuThread;
    QStringList m_shownItems;
    UINT_PTR m_timer = 0;
    bool m_played = false;
};
