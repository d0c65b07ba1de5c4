/*
 * Ties three signals of the card screen to the like-named members of the notifications object.
 */
#include "card_notification_wiring.h"

#include "card/my_card_screen.h"
#include "notifications/card_notifications.h"

void CardNotificationWiring::connect(MyCardScreen& screen, CardNotifications& notifications) {
    // These connections are not unique: a second call with the same pair would deliver each signal
    // twice.
    QObject::connect(&screen, &MyCardScreen::pointsCredited, &notifications,
                     &CardNotifications::pointsCredited);
    QObject::connect(&screen, &MyCardScreen::countingPaused, &notifications,
                     &CardNotifications::countingPaused);
    QObject::connect(&screen, &MyCardScreen::countingResumed, &notifications,
                     &CardNotifications::countingResumed);
}
