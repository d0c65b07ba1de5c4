/*
 * Turns loosely typed event payloads into the counts, messages and version data the realtime link
 * publishes. `count` and `messageMap` fall back on `text` for payloads of an unexpected type, so
 * an odd payload gives 0 or a readable message instead of an exception. `versionEvent` is stricter
 * and throws when `data` has the wrong shape.
 */
#include "socket_event_payload.h"

#include "platform/failure.h"

#include <limits>

namespace {

constexpr auto defaultVersion = "3.1.1.0";

// Accepts surrounding blanks, so " 42 " gives 42. "12.5", "1,234" and numbers beyond int give 0.
int parsedCount(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// An integer that does not fit an int counts as 0 instead of wrapping: 3000000000 gives 0, -5
// stays -5. The unsigned case comes first because the JSON parser stores non-negative integers
// that way, and a huge one would wrap when read as signed.
int integerCount(const Json& value) {
    if (value.is_number_unsigned())
        return value.get<quint64>() <= quint64(std::numeric_limits<int>::max())
                   ? int(value.get<quint64>())
                   : 0;
    const qint64 signedValue = value.get<qint64>();
    return signedValue >= std::numeric_limits<int>::min() ? int(signedValue) : 0;
}

} // namespace

QString SocketEventPayload::text(const Json& payload) {
    // Dumping a string would put it in quotes, which would spoil both the parsing of counts and
    // the messages.
    return payload.is_string() ? QString::fromStdString(payload.get<std::string>())
                               : QString::fromStdString(payload.dump());
}

// {"count": "7"} gives 7 and a bare 7 does too. An object without `count` is parsed as its JSON
// text and so gives 0, as does 3.0, because its text is not an integer.
int SocketEventPayload::count(const Json& payload) {
    if (payload.is_number_integer())
        return integerCount(payload);
    if (payload.is_object()) {
        const auto member = payload.find("count");
        if (member != payload.end())
            return member->is_number_integer() ? integerCount(*member) : parsedCount(text(*member));
    }
    return payload.is_null() ? 0 : parsedCount(text(payload));
}

Json SocketEventPayload::messageMap(const Json& payload, const QString& fallbackMessage) {
    if (payload.is_object())
        return payload;
    // A bare "kicked" becomes {"message": "kicked"}, and the number 42 becomes {"message": "42"}.
    const QString message = payload.is_null() ? fallbackMessage : text(payload);
    return Json{{"message", message.toStdString()}};
}

std::optional<Json> SocketEventPayload::versionEvent(const HttpResponse& reply) {
    if (reply.status != 200)
        return std::nullopt;
    const Json body = reply.jsonObject();
    const auto code = body.find("code");
    const auto data = body.find("data");
    // The end checks come before the dereferences they guard. A missing or null `data` means there
    // is nothing to announce, which is not an error.
    if (code == body.end() || *code != 200 || data == body.end() || data->is_null())
        return std::nullopt;
    if (!data->is_object())
        throw DecodeError(QStringLiteral("The version check's data is not an object"));
    // A member that is absent or null takes its default.
    const auto member = [&data](const char* key, Json fallback) {
        const auto found = data->find(key);
        return found == data->end() || found->is_null() ? fallback : *found;
    };
    Json event = Json::object();
    event["needsUpdate"] = member("needsUpdate", false);
    event["isForceUpdate"] = member("isForceUpdate", false);
    event["hasNewVersion"] = member("hasNewVersion", false);
    event["minVersion"] = member("minVersion", defaultVersion);
    event["lastVersion"] = member("lastVersion", defaultVersion);
    event["downloadUrl"] = member("downloadUrl", nullptr);
    // Has to follow `downloadUrl`, whose final value, null included, is the fallback here.
    event["downloadUrlMsix"] = member("downloadUrlMsix", event["downloadUrl"]);
    event["downloadUrlApk"] = member("downloadUrlApk", nullptr);
    return event;
}
