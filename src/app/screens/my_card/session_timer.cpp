/*
 * Decides once, at construction, whether session time counts, then measures it against the moment
 * each caller passes in. A stopped timer gives zero both as text and as seconds.
 */
#include "session_timer.h"

#include "card_format.h"

#include <algorithm>

namespace {

bool hasActiveRank(const PlayerData& record) {
    return std::ranges::any_of(record.timedPermissions(),
                               [](const TimedPermission& rank) { return !rank.isExpired(); });
}

} // namespace

// _running reads the member _sessionStart, since the parameter has been moved from by then; this
// needs _sessionStart to be declared first.
SessionTimer::SessionTimer(const PlayerData& record, std::optional<QDateTime> sessionStart)
    : _sessionStart(std::move(sessionStart))
    , _running(hasActiveRank(record) && _sessionStart && !record.isOnline()) {
}

QString SessionTimer::text(const QDateTime& now) const {
    if (!_running)
        return QStringLiteral("00:00:00");
    return CardFormat::_formatDuration(std::chrono::milliseconds(_sessionStart->msecsTo(now)));
}

qint64 SessionTimer::liveSeconds(const QDateTime& now) const {
    if (!_running)
        return 0;
    // A start later than now gives 0, and part seconds are dropped: 1999 ms counts as 1.
    return std::max<qint64>(0, _sessionStart->msecsTo(now) / 1000);
}
