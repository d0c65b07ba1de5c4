/*
 * Creates the history state, whose constructor starts the load, and hands it to its owner.
 */
#include "points_history_view_models.h"

#include "owned_by_view.h"

PointsHistoryState* PointsHistoryViewModels::pointsHistory(const QString& eosId,
                                                           QObject* owner) const {
    return ownedByView(new PointsHistoryState(eosId), owner);
}
