/*
 * Creates the card state, which starts loading in its constructor, connects it to the socket's
 * online status and hands it to the owner, and wraps its details for QML.
 */
#include "decay_view_models.h"

#include "owned_by_view.h"
#include "socket_manager.h"

DecayCardState* DecayViewModels::decayCard(QObject* owner) const {
    auto* card = new DecayCardState;
    card->followLink(SocketManager::instance().onlineStatusStream());
    return ownedByView(card, owner);
}

QVariant DecayViewModels::decayDetails(DecayCardState* decayCard) const {
    if (!decayCard)
        return {};
    const std::optional<DecayDetails> details = decayCard->_details();
    return details ? QVariant::fromValue(*details) : QVariant();
}
