#include "socket_event_payload.h"

#include <limits>

namespace {

int parsedCount(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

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
    return payload.is_string() ? QString::fromStdString(payload.get<std::string>())
                               : QString::fromStdString(payload.dump());
}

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
    const QString message = payload.is_null() ? fallbackMessage : text(payload);
    return Json{{"message", message.toStdString()}};
}
