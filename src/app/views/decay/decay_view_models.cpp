#include "decay_view_models.h"

#include "services/socket_manager.h"
#include "views/components/owned_by_view.h"

DecayCardState* DecayViewModels::decayCard(QObject* owner) const {
    auto* card = new DecayCardState;
    card->followLink(SocketManager::instance().onlineStatusStream());
    return ownedByView(card, owner);
}

QVariant DecayViewModels::decayDetails(DecayCardState* decayCard) const {
    if (!decayCard)
        return {};
    const std::optional<DecayDetails> details = decayCard->details();
    return details ? QVariant::fromValue(*details) : QVariant();
}
