#pragma once

#include "card/my_card_screen.h"
#include "platform/clock.h"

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

// Now, in milliseconds since the epoch, on the service's clock that `screen` keeps: the card's
// running times measure spans from the service's moments. On the device's clock without a screen.
inline qint64 serviceNowOf(const MyCardScreen* screen) {
    return screen ? screen->serviceClock().nowMilliseconds() : Clock::instance().nowMilliseconds();
}
