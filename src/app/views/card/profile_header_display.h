#pragma once

#include "models/player_data.h"

#include <QString>
#include <optional>

// The texts and colours of the card's profile header.
class ProfileHeaderDisplay {
public:
    static inline const QString inGameColor = QStringLiteral("#DC2626");
    static inline const QString availableColor = QStringLiteral("#047857");
    static inline const QString reconnectingColor = QStringLiteral("#B45309");

    // The player name, or "GUEST PLAYER" when none is stored.
    static QString displayName(const std::optional<QString>& playerName);
    static QString eosIdLine(const std::optional<QString>& eosId);
    // Whether the player is in the game, and on which map; while the realtime link is down, that
    // it is being restored, since nothing on the card is current then.
    static QString statusText(const PlayerData& record, bool linkConnected);
    // The colour of the status dot and text.
    static QString statusColor(const PlayerData& record, bool linkConnected);
};
