#pragma once

class CardNotifications;
class MyCardScreen;

// Hands the card screen's moments to the desktop notifications: points credited, counting
// paused in the game and resumed after it. The links end with either side.
namespace CardNotificationWiring {
void connect(MyCardScreen& screen, CardNotifications& notifications);
} // namespace CardNotificationWiring
