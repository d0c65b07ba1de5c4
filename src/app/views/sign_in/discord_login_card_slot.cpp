#include "discord_login_card_slot.h"

#include <QQmlEngine>

DiscordLoginCardSlot::DiscordLoginCardSlot(QObject* parent)
    : QObject(parent) {
}

DiscordLoginCardSlot::~DiscordLoginCardSlot() {
    // The hand-over that makes the screen drop this slot runs inside the card:
    // the card goes once that call has returned.
    if (_card)
        _card->deleteLater();
}

void DiscordLoginCardSlot::setScreen(MyCardScreen* screen) {
    if (_screen == screen)
        return;
    _screen = screen;
    emit screenChanged();
    createCard();
}

void DiscordLoginCardSlot::setInitialMessage(const QString& initialMessage) {
    if (_initialMessage == initialMessage)
        return;
    _initialMessage = initialMessage;
    emit initialMessageChanged();
    if (_card)
        _card->setInitialMessage(initialMessage);
}

void DiscordLoginCardSlot::componentComplete() {
    _complete = true;
    createCard();
}

void DiscordLoginCardSlot::createCard() {
    if (!_complete || !_screen || _card)
        return;
    const QPointer<MyCardScreen> screen = _screen;
    _card = new DiscordLoginCardController(
        [screen](const QString& eosId, const Json& reply) {
            if (screen)
                screen->onSignedIn(eosId, reply);
        },
        _initialMessage);
    // The slot, not the garbage collector, decides when the card goes.
    QQmlEngine::setObjectOwnership(_card, QQmlEngine::CppOwnership);
    connect(_screen, &MyCardScreen::sessionStoreAnsweredAgain, _card,
            &DiscordLoginCardController::reloadUser);
    emit cardChanged();
}
