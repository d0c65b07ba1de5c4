#pragma once

#include "player_data.h"
#include "session_timer.h"

#include <QDateTime>
#include <QString>

// The cumulative play time card: time in the game plus card time, the card time growing live
// while the session runs.
class PlayTimeCardDisplay {
public:
    PlayTimeCardDisplay(const PlayerData& record, const SessionTimer& timer, const QDateTime& now);

    qint64 gameSeconds() const { return _game; }
    qint64 cardSeconds() const { return _card; }
    qint64 totalSeconds() const;

    QString gameText() const;
    QString cardText() const;
    // The pill in the header and the total chip.
    QString totalText() const;

private:
    qint64 _game;
    qint64 _card;
};
