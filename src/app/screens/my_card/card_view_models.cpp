/*
 * Builds the card's view models and ties each to the view that asked for it: a factory creates the
 * object, gives it its stream or starting data and hands it to ownedBy. decayDetails creates no
 * model and only reads an existing decay card.
 */
#include "card_view_models.h"

#include "decay_card.h"
#include "my_card_screen.h"
#include "points_history_sheet.h"
#include "socket_manager.h"
#include "stat_stream_card.h"

#include <QQmlEngine>

namespace {

// The parent deletes the model together with its view. Explicit C++ ownership keeps the QML
// engine's garbage collector from deleting it earlier.
QObject* ownedBy(QObject* model, QObject* owner) {
    model->setParent(owner);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

} // namespace

QObject* CardViewModels::onlineUsersCard(QObject* owner) const {
    return ownedBy(new StatStreamCard(SocketManager::instance().onlineUsersStream(), std::nullopt,
                                      StatStreamCard::Digits::Plain),
                   owner);
}

QObject* CardViewModels::pointsCard(MyCardScreen* screen, QObject* owner) const {
    std::optional<qint64> start;
    // Without a screen or a loaded record the card gets no starting value.
    if (screen && screen->playerData())
        start = StatStreamCard::startingPoints(*screen->playerData());
    return ownedBy(new StatStreamCard(SocketManager::instance().onlineUserShopPointsStream(), start,
                                      StatStreamCard::Digits::GroupedThousands),
                   owner);
}

QObject* CardViewModels::decayCard(QObject* owner) const {
    auto* card = new DecayCard;
    card->followLink(SocketManager::instance().onlineStatusStream());
    return ownedBy(card, owner);
}

QVariant CardViewModels::decayDetails(QObject* decayCard) const {
    // A null pointer or an object of another class casts to null and gives an invalid QVariant,
    // which QML sees as undefined.
    const auto* card = qobject_cast<DecayCard*>(decayCard);
    if (!card)
        return {};
    const std::optional<DecayDetails> details = card->_details();
    return details ? QVariant::fromValue(*details) : QVariant();
}

QObject* CardViewModels::pointsHistory(const QString& eosId, QObject* owner) const {
    return ownedBy(new PointsHistorySheet(eosId), owner);
}
