/*
 * Turns the player record and the link's state into the profile header's texts and status colour,
 * keeping no state of its own. The status text and its colour are chosen separately, but both test
 * the link first and isOnline second; they agree only while that order is the same in both.
 */
#include "profile_header_display.h"

#include "helpers/card_format.h"

// Only a missing name gets the placeholder; a stored empty name is returned as it is.
QString ProfileHeaderDisplay::displayName(const std::optional<QString>& playerName) {
    return playerName.value_or(QStringLiteral("GUEST PLAYER"));
}

QString ProfileHeaderDisplay::eosIdLine(const std::optional<QString>& eosId) {
    return QStringLiteral("EosID: ") + eosId.value_or(QString());
}

QString ProfileHeaderDisplay::statusText(const PlayerData& record, bool linkConnected) {
    if (!linkConnected)
        return QStringLiteral("ขาดการเชื่อมต่อ กำลังเชื่อมต่อใหม่");
    if (!record.isOnline)
        return QStringLiteral("ใช้งานได้");
    // With no map name, or an empty one, the text leaves out the brackets.
    if (!record.mapName || record.mapName->isEmpty())
        return QStringLiteral("ออนในเกมอยู่");
    return QStringLiteral("ออนในเกม (") + CardFormat::formatMapName(record.mapName) +
           QStringLiteral(")");
}

QString ProfileHeaderDisplay::statusColor(const PlayerData& record, bool linkConnected) {
    if (!linkConnected)
        return reconnectingColor;
    return record.isOnline ? inGameColor : availableColor;
}
