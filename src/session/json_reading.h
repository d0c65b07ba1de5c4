#pragma once

#include "platform/http_response.h"

#include <QString>
#include <optional>

// How the app reads members of the service's JSON: an absent member and a null one are the same,
// and a member of something that is not an object is absent.
namespace JsonReading {
// The member `key` of `object` unless it is absent or null (or `object` is no object).
const Json* member(const Json& object, const char* key);
// A value as text: a text stays itself, anything else is written as JSON ("null", "12.0").
QString textForm(const Json& value);
// The text form of a member; "null" when it is absent.
QString memberText(const Json& object, const char* key);
// The text form of a member; none when it is absent.
std::optional<QString> optionalText(const Json& object, const char* key);
// A member that is a text; none when it is absent or of another type.
std::optional<QString> stringMember(const Json& object, const char* key);
// A whole number of seconds from a JSON number, a fraction truncated toward zero; none for a
// value that is not a number.
std::optional<qint64> truncatedNumber(const Json& value);
// Fails with the decoding failure "<record>: `<key>` must be <expected>".
[[noreturn]] void wrongType(const char* record, const char* key, const char* expected);
// A boolean member; false when it is absent; any other type fails as wrongType does.
bool flag(const Json& object, const char* key, const char* record);
} // namespace JsonReading
