/*
 * Adds up a player's play time for display: the game's total as recorded, the card's total with
 * the running session's live seconds on top, and the sum of both. Both parts are worked out at
 * construction, so an object shows one moment and a later time needs a new one.
 */
#include "play_time_card.h"

#include "card_format.h"

#include <QtNumeric>
#include <limits>

namespace {

// Play times from the service can be anything; a sum past the count stays at its end.
qint64 saturatingSum(qint64 a, qint64 b) {
    qint64 sum = 0;
    // Only operands of the same sign can overflow, so the sign of a alone tells which end was
    // passed.
    if (qAddOverflow(a, b, &sum))
        return a < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return sum;
}

} // namespace

PlayTimeCard::PlayTimeCard(const PlayerData& record, const SessionTimer& timer,
                           const QDateTime& now)
    : _game(record.gameTotalPlayTime())
    , _card(saturatingSum(record.cardTotalPlayTime(), timer.liveSeconds(now))) {
}

qint64 PlayTimeCard::totalSeconds() const {
    return saturatingSum(_game, _card);
}

QString PlayTimeCard::gameText() const {
    return CardFormat::_formatPlayTimeSummary(_game);
}

QString PlayTimeCard::cardText() const {
    return CardFormat::_formatPlayTimeSummary(_card);
}

QString PlayTimeCard::totalText() const {
    return CardFormat::_formatPlayTimeSummary(totalSeconds());
}
