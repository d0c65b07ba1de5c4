#pragma once

#include <QString>

// The three tabs of the card: their labels and what a tab shows when its list is empty.
class CardTabDisplay {
public:
    enum Tab { Ranks = 0, OnlineUsers = 1, UnclaimedBoxes = 2 };

    static QString label(Tab tab);
    static QString emptyText(Tab tab);
};
