#include "play_time_card.h"

#include "card_format.h"

PlayTimeCard::PlayTimeCard(const PlayerData& record, const SessionTimer& timer,
                           const QDateTime& now)
    : _game(record.gameTotalPlayTime())
    , _card(record.cardTotalPlayTime() + timer.liveSeconds(now)) {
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
