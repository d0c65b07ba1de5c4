#include "session_timer.h"

#include "card_format.h"

#include <algorithm>

namespace {

bool hasActiveRank(const PlayerData& record) {
    return std::ranges::any_of(record.timedPermissions(),
                               [](const TimedPermission& rank) { return !rank.isExpired(); });
}

} // namespace

SessionTimer::SessionTimer(const PlayerData& record, std::optional<QDateTime> sessionStart,
                           std::optional<QDateTime> knownUntil)
    : _sessionStart(std::move(sessionStart))
    , _knownUntil(std::move(knownUntil))
    , _counting(hasActiveRank(record) && _sessionStart && !record.isOnline()) {
}

qint64 SessionTimer::countedMilliseconds(const QDateTime& now) const {
    return _sessionStart->msecsTo(_knownUntil ? *_knownUntil : now);
}

QString SessionTimer::text(const QDateTime& now) const {
    if (!_counting)
        return QStringLiteral("00:00:00");
    return CardFormat::_formatDuration(std::chrono::milliseconds(countedMilliseconds(now)));
}

qint64 SessionTimer::liveSeconds(const QDateTime& now) const {
    if (!_counting)
        return 0;
    return std::max<qint64>(0, countedMilliseconds(now) / 1000);
}
