/*
 * Decides at construction whether the session counts, then measures from its start to knownUntil
 * or, without one, to the moment passed in. That decision stays fixed, so a changed record or an
 * expired rank takes effect only in a new SessionTimer.
 */
#include "session_timer.h"

#include "helpers/card_format.h"

#include <algorithm>

namespace {

bool hasActiveRank(const PlayerData& record) {
    return std::ranges::any_of(record.timedPermissions,
                               [](const TimedPermission& rank) { return !rank.isExpired(); });
}

} // namespace

// The condition reads the member because the parameter has been moved from; this relies on
// m_counting being declared after m_sessionStart.
SessionTimer::SessionTimer(const PlayerData& record, std::optional<QDateTime> sessionStart,
                           std::optional<QDateTime> knownUntil)
    : m_sessionStart(std::move(sessionStart))
    , m_knownUntil(std::move(knownUntil))
    , m_counting(hasActiveRank(record) && m_sessionStart && !record.isOnline) {
}

// Dereferences the start without a test, so call it only while m_counting holds, which guarantees
// one.
qint64 SessionTimer::countedMilliseconds(const QDateTime& now) const {
    return m_sessionStart->msecsTo(m_knownUntil ? *m_knownUntil : now);
}

QString SessionTimer::text(const QDateTime& now) const {
    ShortText text;
    appendText(text, now);
    return text.toString();
}

void SessionTimer::appendText(ShortText& text, const QDateTime& now) const {
    CardFormat::appendDuration(
        text, std::chrono::milliseconds(m_counting ? countedMilliseconds(now) : 0));
}

qint64 SessionTimer::liveSeconds(const QDateTime& now) const {
    if (!m_counting)
        return 0;
    // Division drops the part second, so 59,999 ms count as 59. A start later than the end gives a
    // negative span, which would otherwise reduce the card's total.
    return std::max<qint64>(0, countedMilliseconds(now) / 1000);
}
