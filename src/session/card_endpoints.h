#pragma once

#include "platform/http_response.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The card session's requests as both the window app and the background session write them:
// their paths below the API base, their queries and bodies, and the realtime link's presence
// events.
namespace CardEndpoints {
using Query = QList<QPair<QString, QString>>;

// GET, starts or keeps alive the card session.
inline const QString checkPath = QStringLiteral("checkeosid");
// GET, claims the points due.
inline const QString claimPath = QStringLiteral("onlinecheck");
// POST, releases the card session.
inline const QString releasePath = QStringLiteral("updateeosid");

// Presence: the member entered the game (with its map), or left it.
inline const QString gameLoginEvent = QStringLiteral("kickplayer_online_status");
inline const QString gameLogoutEvent = QStringLiteral("player_game_offline");
// The same event under this device's own name ("<event>_<hwid>").
QString deviceEvent(const QString& event, const QString& hwid);

// Whether a player name that is an empty text goes out as "name=" or not at all.
enum class EmptyPlayerName { Omitted, Sent };

// Percent-encodes a query value as JavaScript's encodeURIComponent does: letters, digits and
// - _ . ! ~ * ' ( ) stay, everything else becomes the %XX of its UTF-8 bytes.
QString encodeUriComponent(const QString& value);
// "<path>?<name>=<value>&…", every name and value encoded; the path alone without a query.
QString pathAndQuery(const QString& path, const Query& query);

// The check's query: a heartbeat ("heartbeat") or a start ("start"), with the player's name
// when there is one.
Query checkQuery(const QString& eosId, const QString& hwid, const QString& version, bool heartbeat,
                 const std::optional<QString>& playerName, EmptyPlayerName emptyPlayerName);
Query claimQuery(const QString& eosId, const QString& hwid);
Json releaseBody(const QString& eosId, const QString& hwid, const QString& version);
} // namespace CardEndpoints
