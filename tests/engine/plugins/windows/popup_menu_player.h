#pragma once

#include <QList>
#include <QStringList>

#include <windows.h>

// Plays the member in the next popup menu that this thread opens: reads its items, then presses
// the keys. The menu runs its own message loop, which serves this thread's timer meanwhile.
class PopupMenuPlayer {
public:
    explicit PopupMenuPlayer(QList<WPARAM> keys);
    ~PopupMenuPlayer();
    PopupMenuPlayer(const PopupMenuPlayer&) = delete;
    PopupMenuPlayer& operator=(const PopupMenuPlayer&) = delete;

    // The texts of the items the menu showed, a grayed one followed by " (grayed)".
    const QStringList& shownItems() const { return m_shownItems; }
    bool played() const { return m_played; }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);
    void play(HWND menuWindow);

    static PopupMenuPlayer* s_current;
    QList<WPARAM> m_keys;
    QStringList m_shownItems;
    UINT_PTR m_timer = 0;
    bool m_played = false;
};
