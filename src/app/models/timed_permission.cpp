/*
 * Reads one rank from JSON into an immutable-by-interface value, checking each member's type on
 * the way. Absent members become an empty text, 0 or false, so a caller cannot tell them from
 * members sent with those values.
 */
#include "timed_permission.h"

#include "platform/failure.h"
#include "session/json_reading.h"

namespace {

[[noreturn]] void wrongType(const char* key, const char* expected) {
    JsonReading::wrongType("TimedPermission", key, expected);
}

QString text(const Json& json, const char* key) {
    const Json* value = JsonReading::member(json, key);
    if (!value)
        return {};
    if (!value->is_string())
        wrongType(key, "a text");
    return QString::fromStdString(value->get<std::string>());
}

bool flag(const Json& json, const char* key) {
    return JsonReading::flag(json, key, "TimedPermission");
}

qint64 integer(const Json& json, const char* key) {
    const Json* value = JsonReading::member(json, key);
    if (!value)
        return 0;
    // Stricter than the card's own integers: a text "12" or a fraction such as 12.0 throws here.
    if (!value->is_number_integer())
        wrongType(key, "an integer");
    return *JsonReading::truncatedNumber(*value);
}

} // namespace

// The expiry flag is stored as given and not derived from the timestamp, so it does not change as
// time passes.
TimedPermission::TimedPermission(QString name, qint64 expiresAtTimestamp, QString expiresAt,
                                 bool isExpired, bool isPermanent)
    : m_name(std::move(name))
    , m_expiresAtTimestamp(expiresAtTimestamp)
    , m_expiresAt(std::move(expiresAt))
    , m_isExpired(isExpired)
    , m_isPermanent(isPermanent) {
}

TimedPermission TimedPermission::fromJson(const Json& json) {
    if (!json.is_object())
        throw DecodeError(QStringLiteral("TimedPermission: the record must be an object"));
    return TimedPermission(text(json, "name"), integer(json, "expiresAtTimestamp"),
                           text(json, "expiresAt"), flag(json, "isExpired"),
                           flag(json, "isPermanent"));
}
