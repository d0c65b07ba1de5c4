#pragma once

#include "platform/http_response.h"
#include "timed_permission.h"

#include <QList>
#include <QString>
#include <optional>

// The member's card as a successful check reports it: a plain value, every field named and
// defaulted as an absent member reads, so that a test or a changed card sets only what it needs.
struct PlayerData {
    // Kept as the service sent them; both are objects.
    Json players = Json::object();
    Json arkShopPoints = Json::object();
    // Whether the player is inside the game.
    bool isOnline = false;
    std::optional<QString> mapName = std::nullopt;
    QList<TimedPermission> timedPermissions = {};
    // Date-time texts; the card screen parses them.
    std::optional<QString> lastClaimTime = std::nullopt;
    std::optional<QString> sessionStartTime = std::nullopt;
    // Seconds.
    qint64 cardTotalPlayTime = 0;
    qint64 gameTotalPlayTime = 0;
    std::optional<qint64> pointsPerClaim = std::nullopt;
    std::optional<QString> pointsBreakdown = std::nullopt;

    // The one reader: the `data` of a check reply. Absent and null members take their defaults;
    // a member of another type throws DecodeError.
    static PlayerData fromJson(const Json& json);

    // The same card with the player in the game, on `map` when it is known (else the map kept):
    // no session counts there.
    PlayerData withInGame(const std::optional<QString>& map) const;

    // The shop balance: the points when the record holds them as an integer.
    std::optional<qint64> shopPoints() const;
    // The service's points per claim, else the sum over the active ranks.
    qint64 effectivePointsPerClaim() const;
    // The service's breakdown when it gave a non-empty one, else the entries of the active ranks.
    QString effectivePointsBreakdown() const;

private:
    struct RankPoints;
    RankPoints rankPoints() const;
};
