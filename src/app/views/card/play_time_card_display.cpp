/*
 * Fixes the game time and the card time at construction, then formats them and their sum on
 * request. Card time is the recorded total plus the timer's live seconds at `now`, so each new
 * moment needs a new object.
 */
#include "play_time_card_display.h"

#include "helpers/card_format.h"

#include <QtNumeric>
#include <limits>

namespace {

// Play times from the service can be anything; a sum past the count stays at its end.
qint64 saturatingSum(qint64 a, qint64 b) {
    // A sum can overflow only when both numbers have the same sign, so the sign of `a` alone tells
    // which end was passed.
    qint64 sum = 0;
    if (qAddOverflow(a, b, &sum))
        return a < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return sum;
}

} // namespace

PlayTimeCardDisplay::PlayTimeCardDisplay(const PlayerData& record, const SessionTimer& timer,
                                         const QDateTime& now)
    : m_game(record.gameTotalPlayTime)
    , m_card(saturatingSum(record.cardTotalPlayTime, timer.liveSeconds(now))) {
}

// The card time may already stand at the limit, so this second addition needs the same guard.
qint64 PlayTimeCardDisplay::totalSeconds() const {
    return saturatingSum(m_game, m_card);
}

QString PlayTimeCardDisplay::gameText() const {
    return CardFormat::formatPlayTimeSummary(m_game);
}

QString PlayTimeCardDisplay::cardText() const {
    return CardFormat::formatPlayTimeSummary(m_card);
}

QString PlayTimeCardDisplay::totalText() const {
    return CardFormat::formatPlayTimeSummary(totalSeconds());
}
