#include "discord_login_card_slot.h"

#include <QQmlEngine>

DiscordLoginCardSlot::DiscordLoginCardSlot(QObject* parent)
    : QObject(parent) {
}

DiscordLoginCardSlot::~DiscordLoginCardSlot() {
    // The hand-over that makes the screen drop this slot runs inside the card:
    // the card goes once that call has returned.
    if (m_card)
        m_card->deleteLater();
}

void DiscordLoginCardSlot::setScreen(MyCardScreen* screen) {
    if (m_screen == screen)
        return;
    m_screen = screen;
    emit screenChanged();
    createCard();
}

void DiscordLoginCardSlot::setInitialMessage(const QString& initialMessage) {
    if (m_initialMessage == initialMessage)
        return;
    m_initialMessage = initialMessage;
    emit initialMessageChanged();
    if (m_card)
        m_card->setInitialMessage(initialMessage);
}

void DiscordLoginCardSlot::componentComplete() {
    m_complete = true;
    createCard();
}

void DiscordLoginCardSlot::createCard() {
    if (!m_complete || !m_screen || m_card)
        return;
    const QPointer<MyCardScreen> screen = m_screen;
    m_card = new DiscordLoginCardController(
        [screen](const QString& eosId, const Json& reply) {
            if (screen)
                screen->onSignedIn(eosId, reply);
        },
        m_initialMessage, &m_screen->http());
    // The slot, not the garbage collector, decides when the card goes.
    QQmlEngine::setObjectOwnership(m_card, QQmlEngine::CppOwnership);
    connect(m_screen, &MyCardScreen::sessionStoreAnsweredAgain, m_card,
            &DiscordLoginCardController::reloadUser);
    emit cardChanged();
}
