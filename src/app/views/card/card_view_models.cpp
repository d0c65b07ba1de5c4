/*
 * Builds the two stream-fed stat cards, each tied to a stream of the shared SocketManager and
 * handed through ownedByView to the given view item.
 */
#include "card_view_models.h"

#include "owned_by_view.h"
#include "socket_manager.h"

StatStreamState* CardViewModels::onlineUsersCard(QObject* owner) const {
    return ownedByView(new StatStreamState(SocketManager::instance().onlineUsersStream(),
                                           std::nullopt, StatStreamState::Digits::Plain),
                       owner);
}

StatStreamState* CardViewModels::pointsCard(MyCardScreen* screen, QObject* owner) const {
    // Stays unset without a screen or a loaded record; the card then has no value until the
    // stream's first delivery.
    std::optional<qint64> start;
    if (screen && screen->playerData())
        start = StatStreamState::startingPoints(*screen->playerData());
    return ownedByView(new StatStreamState(SocketManager::instance().onlineUserShopPointsStream(),
                                           start, StatStreamState::Digits::GroupedThousands),
                       owner);
}
