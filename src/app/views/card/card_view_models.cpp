/*
 * Builds the two stream-fed stat cards and passes each through ownedByView, which makes the
 * requesting view item its parent. The cards differ in their stream, their digit style and whether
 * they have a starting value.
 */
#include "card_view_models.h"

#include "services/socket_manager.h"
#include "views/components/owned_by_view.h"

StatStreamState* CardViewModels::onlineUsersCard(QObject* owner) const {
    return ownedByView(new StatStreamState(SocketManager::instance().onlineUsersStream(),
                                           std::nullopt, StatStreamState::Digits::Plain),
                       owner);
}

StatStreamState* CardViewModels::pointsCard(MyCardScreen* screen, QObject* owner) const {
    std::optional<qint64> start;
    // Without a screen or a loaded record the card starts with no value, and the view waits for
    // the stream's first number.
    if (screen && screen->playerData())
        start = screen->playerData()->shopPoints();
    return ownedByView(new StatStreamState(SocketManager::instance().onlineUserShopPointsStream(),
                                           start, StatStreamState::Digits::GroupedThousands),
                       owner);
}
