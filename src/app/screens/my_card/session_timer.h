#pragma once

#include "player_data.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The card's session timer: it runs while the member holds an active rank, a session has
// started and the player is not in the game.
class SessionTimer {
public:
    static inline const QString runningColour = QStringLiteral("#059669");
    static inline const QString stoppedColour = QStringLiteral("#94A3B8");

    SessionTimer(const PlayerData& record, std::optional<QDateTime> sessionStart);

    bool isRunning() const { return _running; }
    // The time counted so far while running, else "00:00:00".
    QString text(const QDateTime& now) const;
    // The colour of the card's label and border.
    QString colour() const { return _running ? runningColour : stoppedColour; }
    // The whole seconds counted so far, at least 0; 0 while not running.
    qint64 liveSeconds(const QDateTime& now) const;

private:
    std::optional<QDateTime> _sessionStart;
    bool _running;
};
