#include "card_endpoints.h"

#include <QStringList>
#include <QUrl>

namespace CardEndpoints {

QString deviceEvent(const QString& event, const QString& hwid) {
    return event + QLatin1Char('_') + hwid;
}

QString encodeUriComponent(const QString& value) {
    // QUrl leaves the RFC 3986 unreserved characters alone; encodeURIComponent also keeps these.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "!*'()"));
}

QString pathAndQuery(const QString& path, const Query& query) {
    QStringList parts;
    for (const auto& [name, value] : query)
        parts.append(encodeUriComponent(name) + QLatin1Char('=') + encodeUriComponent(value));
    return parts.isEmpty() ? path : path + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

Query checkQuery(const QString& eosId, const QString& hwid, const QString& version, bool heartbeat,
                 const std::optional<QString>& playerName, EmptyPlayerName emptyPlayerName) {
    Query query = claimQuery(eosId, hwid);
    query.append({QStringLiteral("version"), version});
    query.append({QStringLiteral("mode"),
                  heartbeat ? QStringLiteral("heartbeat") : QStringLiteral("start")});
    if (playerName && (!playerName->isEmpty() || emptyPlayerName == EmptyPlayerName::Sent))
        query.append({QStringLiteral("name"), *playerName});
    return query;
}

Query claimQuery(const QString& eosId, const QString& hwid) {
    return {{QStringLiteral("eosid"), eosId}, {QStringLiteral("hwid"), hwid}};
}

Json releaseBody(const QString& eosId, const QString& hwid, const QString& version) {
    return Json{{"eosid", eosId.toStdString()},
                {"hwid", hwid.toStdString()},
                {"version", version.toStdString()}};
}

} // namespace CardEndpoints
