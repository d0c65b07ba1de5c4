/*
 * Reads typed values out of parsed JSON. The readers that take a key all go through `member`,
 * which settles absent, null and non-object cases in one place, so they differ only in what they
 * make of a missing or wrongly typed value. `truncatedNumber` takes the value itself, usually one
 * `member` has found.
 */
#include "json_reading.h"

#include "platform/failure.h"

#include <cmath>
#include <limits>

namespace JsonReading {

const Json* member(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    // `find` on a const object neither inserts nor fails for a missing key. The pointer returned
    // below borrows from `object` and must not outlive it.
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

QString textForm(const Json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

QString memberText(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value ? textForm(*value) : QStringLiteral("null");
}

std::optional<QString> optionalText(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value ? std::optional(textForm(*value)) : std::nullopt;
}

std::optional<QString> stringMember(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

std::optional<qint64> truncatedNumber(const Json& value) {
    // Unsigned comes first because `is_number_integer` is true for it as well:
    // 18446744073709551615 is capped at 9223372036854775807 here, where a direct read as qint64
    // would turn negative.
    if (value.is_number_unsigned())
        return qint64(
            std::min<quint64>(value.get<quint64>(), quint64(std::numeric_limits<qint64>::max())));
    if (value.is_number_integer())
        return value.get<qint64>();
    if (!value.is_number_float())
        return std::nullopt;
    // Both 12.9 and 12.0 give 12, and -12.9 gives -12. The bounds below sit just inside the qint64
    // range of about 9.22e18, because converting a double beyond it is undefined.
    const double number = std::trunc(value.get<double>());
    // Out-of-range values saturate rather than overflow.
    if (number >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (number <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(number);
}

void wrongType(const char* record, const char* key, const char* expected) {
    throw DecodeError(QStringLiteral("%1: `%2` must be %3")
                          .arg(QLatin1String(record), QLatin1String(key), QLatin1String(expected)));
}

bool flag(const Json& object, const char* key, const char* record) {
    const Json* value = member(object, key);
    if (!value)
        return false;
    // No coercion: 0 or "true" fails too. `wrongType` throws, so the read below meets only a
    // boolean.
    if (!value->is_boolean())
        wrongType(record, key, "a boolean");
    return value->get<bool>();
}

} // namespace JsonReading
