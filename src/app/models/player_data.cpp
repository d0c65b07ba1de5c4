/*
 * Turns a check reply's JSON into a PlayerData value and works out what the card earns per claim.
 * Small readers fetch one member each through JsonReading: an absent member gives a default and a
 * wrong type throws, except for the lenient integers. The points sum and its breakdown come from
 * one walk over the ranks, used only where the service sent no value of its own.
 */
#include "player_data.h"

#include "platform/failure.h"
#include "session/json_reading.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <limits>
#include <utility>

namespace {

// Points per claim of the ranks that earn points by themselves; names compared exactly.
constexpr std::array<std::pair<const char16_t*, qint64>, 6> rankRates{{
    {u"Default", 2},
    {u"30Day", 2},
    {u"VoteVEXA[TH]", 2},
    {u"VIP", 4},
    {u"SVIP", 6},
    {u"Alpha", 10},
}};

const QString bonusEntry = QStringLiteral("DIREZE+PlayerASA +1");

[[noreturn]] void wrongType(const char* key, const char* expected) {
    JsonReading::wrongType("PlayerData", key, expected);
}

Json object(const Json& json, const char* key) {
    const Json* value = JsonReading::member(json, key);
    if (!value)
        return Json::object();
    if (!value->is_object())
        wrongType(key, "an object");
    return *value;
}

bool flag(const Json& json, const char* key) {
    return JsonReading::flag(json, key, "PlayerData");
}

// A member that must be a text when present.
std::optional<QString> text(const Json& json, const char* key) {
    const Json* value = JsonReading::member(json, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(key, "a text");
    return QString::fromStdString(value->get<std::string>());
}

// An integer stays itself; anything else counts only when its text form is an integer literal,
// so 12.0 (text "12.0") is not 12 while the text "12" is.
std::optional<qint64> lenientInteger(const Json& json, const char* key) {
    const Json* value = JsonReading::member(json, key);
    if (!value)
        return std::nullopt;
    // An unsigned value above the qint64 maximum would turn negative in get<qint64>(), hence the
    // range test. Such a value takes the text route instead, where toLongLong fails and the result
    // is nullopt.
    if (value->is_number_integer() &&
        (!value->is_number_unsigned() ||
         value->get<quint64>() <= quint64(std::numeric_limits<qint64>::max())))
        return value->get<qint64>();
    const QString text = JsonReading::textForm(*value);
    static const QRegularExpression literal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!literal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 parsed = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

QList<TimedPermission> permissions(const Json& json, const char* key) {
    const Json* value = JsonReading::member(json, key);
    if (!value)
        return {};
    if (!value->is_array())
        wrongType(key, "an array");
    QList<TimedPermission> read;
    // One bad element fails the whole card, since the exception passes through
    // PlayerData::fromJson; no rank is skipped silently.
    for (const Json& element : *value) {
        if (!element.is_object())
            wrongType(key, "an array of objects");
        read.append(TimedPermission::fromJson(element));
    }
    return read;
}

std::optional<qint64> rateOf(const QString& name) {
    for (const auto& [rankName, rate] : rankRates)
        if (name == QStringView(rankName))
            return rate;
    return std::nullopt;
}

} // namespace

// Sum and texts are gathered in the same walk, so the breakdown explains exactly the ranks that
// were counted.
struct PlayerData::RankPoints {
    qint64 sum = 0;
    QStringList entries;
};

PlayerData PlayerData::fromJson(const Json& json) {
    if (!json.is_object())
        throw DecodeError(QStringLiteral("PlayerData: the record must be an object"));
    // MapName wins when both spellings are present, even as an empty text.
    std::optional<QString> mapName = text(json, "MapName");
    if (!mapName)
        mapName = text(json, "mapName");
    PlayerData record;
    record.players = object(json, "Players");
    record.arkShopPoints = object(json, "ArkShopPoints");
    record.isOnline = flag(json, "IsOnline");
    record.mapName = std::move(mapName);
    record.timedPermissions = permissions(json, "TimedPermissions");
    record.lastClaimTime = text(json, "LastClaimTime");
    record.sessionStartTime = text(json, "SessionStartTime");
    // A text "3600" counts as 3600 here, while 3600.5 becomes 0 instead of failing the record.
    record.cardTotalPlayTime = lenientInteger(json, "CardTotalPlayTime").value_or(0);
    record.gameTotalPlayTime = lenientInteger(json, "GameTotalPlayTime").value_or(0);
    // Left as nullopt when unreadable, so that effectivePointsPerClaim() can tell it from a sent
    // 0, which stands.
    record.pointsPerClaim = lenientInteger(json, "PointsPerClaim");
    record.pointsBreakdown = text(json, "PointsBreakdown");
    return record;
}

PlayerData PlayerData::withInGame(const std::optional<QString>& map) const {
    PlayerData inGame = *this;
    inGame.isOnline = true;
    if (map)
        inGame.mapName = map;
    inGame.sessionStartTime.reset();
    return inGame;
}

PlayerData::RankPoints PlayerData::rankPoints() const {
    RankPoints points;
    QStringList counted;
    bool permanentDireze = false;
    bool permanentPlayerAsa = false;
    for (const TimedPermission& rank : timedPermissions) {
        if (rank.isExpired())
            continue;
        // Both flags must be set before the rate check: neither name has a rate in rankRates, so
        // the continue below would pass over them. An expired rank is already out, even one marked
        // permanent.
        permanentDireze |= rank.isPermanent() && rank.name() == QLatin1String("DIREZE");
        permanentPlayerAsa |= rank.isPermanent() && rank.name() == QLatin1String("PlayerASA");
        const auto rate = rateOf(rank.name());
        // A rank listed twice earns once: VIP, VIP and 30Day give 4 + 2 = 6, with the entries "VIP
        // +4" and "30Day +2".
        if (!rate || counted.contains(rank.name()))
            continue;
        counted.append(rank.name());
        points.sum += *rate;
        points.entries.append(rank.name() + QStringLiteral(" +") + QString::number(*rate));
    }
    // With both held permanently a sum of 6 becomes 7; one alone adds nothing.
    if (permanentDireze && permanentPlayerAsa) {
        points.sum += 1;
        points.entries.append(bonusEntry);
    }
    return points;
}

qint64 PlayerData::effectivePointsPerClaim() const {
    if (pointsPerClaim)
        return *pointsPerClaim;
    return rankPoints().sum;
}

QString PlayerData::effectivePointsBreakdown() const {
    // Chosen separately from the points, so a sent total can stand beside entries worked out from
    // the ranks.
    if (pointsBreakdown && !pointsBreakdown->isEmpty())
        return *pointsBreakdown;
    return rankPoints().entries.join(QStringLiteral(", "));
}

std::optional<qint64> PlayerData::shopPoints() const {
    const Json* points = JsonReading::member(arkShopPoints, "Points");
    if (!points || !points->is_number_integer())
        return std::nullopt;
    return JsonReading::truncatedNumber(*points);
}
