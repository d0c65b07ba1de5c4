#pragma once

#include "player_data.h"

#include <QString>
#include <optional>

// The texts and colours of the card's profile header.
class ProfileHeaderDisplay {
public:
    static inline const QString inGameColor = QStringLiteral("#EF4444");
    static inline const QString availableColor = QStringLiteral("#10B981");
    static inline const QString reconnectingColor = QStringLiteral("#D97706");

    // The map name as the member sees it: one trailing "_WP" or "_P" (any case) removed.
    static QString _formatMapName(const std::optional<QString>& name);
    // The player name, or "GUEST PLAYER" when none is stored.
    static QString displayName(const std::optional<QString>& playerName);
    static QString eosIdLine(const std::optional<QString>& eosId);
    // Whether the player is in the game, and on which map; while the realtime link is down, that
    // it is being restored, since nothing on the card is current then.
    static QString statusText(const PlayerData& record, bool linkConnected);
    // The colour of the status dot and text.
    static QString statusColor(const PlayerData& record, bool linkConnected);
};
