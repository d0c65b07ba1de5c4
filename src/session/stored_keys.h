#pragma once

#include <QString>

// The names under which the app keeps its state between runs.
namespace StoredKeys {
inline const QString authProtocol = QStringLiteral("AuthProtocol");
inline const QString sessionToken = QStringLiteral("SessionToken");
inline const QString discordUser = QStringLiteral("DiscordUser");
inline const QString rememberDiscord = QStringLiteral("RememberDiscord");
inline const QString eosId = QStringLiteral("EosID");
inline const QString playerName = QStringLiteral("PlayerName");
inline const QString installationId = QStringLiteral("OnlineCardInstallationId");
// The background session's configuration record, which carries the session token (keychain).
inline const QString onlineCardConfig = QStringLiteral("online_card_config");
// Written by earlier versions; removed at every start.
inline const QString savedEosId = QStringLiteral("SavedEosID");
inline const QString savedPlayerName = QStringLiteral("SavedPlayerName");
inline const QString rememberMe = QStringLiteral("RememberMe");
} // namespace StoredKeys
