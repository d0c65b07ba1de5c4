/*
 * Strict readers for the parts of a reply that the card acts on. A missing member gives an empty
 * optional, while one of the wrong type or range throws DecodeError, so callers can tell "not
 * sent" from "not readable".
 */
#include "card_reply.h"

#include "platform/failure.h"
#include "session/json_reading.h"
#include "session/service_date_time.h"

#include <algorithm>
#include <limits>

namespace CardReply {

using JsonReading::member;

std::optional<QString> textMember(const Json& object, const char* name) {
    const Json* value = member(object, name);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw DecodeError(QStringLiteral("type '%1' is not a subtype of type 'String?' of '%2'")
                              .arg(QString::fromUtf8(value->type_name()), QLatin1String(name)));
    return QString::fromStdString(value->get<std::string>());
}

std::optional<int> code(const Json& reply) {
    const Json* code = member(reply, "code");
    if (!code)
        return std::nullopt;
    // There is no conversion: a code sent as the text "200" or as 200.0 throws here.
    if (!code->is_number_integer())
        throw DecodeError(QStringLiteral("type '%1' is not a subtype of type 'int?'")
                              .arg(QString::fromUtf8(code->type_name())));
    // Read as int, a code past its range would wrap and could come out as 200.
    const bool fits = code->is_number_unsigned()
                          ? code->get<quint64>() <= quint64(std::numeric_limits<int>::max())
                          : code->get<qint64>() >= std::numeric_limits<int>::min() &&
                                code->get<qint64>() <= std::numeric_limits<int>::max();
    // For example, 4294967496 is 2^32 + 200 and would wrap to 200 in 32 bits; it is above
    // 2147483647, so it throws. The unsigned case is compared as unsigned because a value past the
    // signed 64-bit range would turn negative.
    if (!fits)
        throw DecodeError(QStringLiteral("the reply's code %1 is out of range")
                              .arg(QString::fromStdString(code->dump())));
    return code->get<int>();
}

// No text is no error and gives no time; only a text that does not parse throws.
std::optional<qint64> parsedTime(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    return ServiceDateTime::parse(*text).toMSecsSinceEpoch();
}

// A record without ranks gives false.
bool hasActiveRank(const PlayerData& record) {
    const auto& ranks = record.timedPermissions;
    return std::any_of(ranks.cbegin(), ranks.cend(), [](const auto& r) { return !r.isExpired(); });
}

} // namespace CardReply
