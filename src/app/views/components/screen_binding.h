#pragma once

#include "my_card_screen.h"

#include <QPointer>

// Moves a card view model from the card screen it followed to `next`: drops every connection to
// the old one. False when `next` is the screen it already follows.
inline bool followScreen(QObject* follower, QPointer<MyCardScreen>& current, MyCardScreen* next) {
    if (current == next)
        return false;
    if (current)
        QObject::disconnect(current, nullptr, follower, nullptr);
    current = next;
    return true;
}
