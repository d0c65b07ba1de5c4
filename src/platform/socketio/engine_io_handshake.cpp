/*
 * Turns the JSON text of an open packet into a handshake, or into nothing when it is malformed.
 * The session id and both ping times are required, and other members are ignored.
 */
#include "engine_io_handshake.h"

#include "platform/bounded_json.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace {

// Non-negative integers small enough to be milliseconds (JSON readers keep them unsigned).
std::optional<qint64> nonNegativeInteger(const nlohmann::json& object, const char* key) {
    const auto member = object.find(key);
    // The JSON library stores only non-negative integer literals as unsigned, so -1, 25000.0 and
    // "25000" are all refused.
    if (member == object.end() || !member->is_number_unsigned())
        return std::nullopt;
    const quint64 value = member->get<quint64>();
    // 2147483647 passes and 2147483648 does not, so adding two such values cannot overflow 64
    // bits.
    if (value > quint64(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint64(value);
}

} // namespace

std::optional<EngineIoHandshake> EngineIoHandshake::parse(const QString& data) {
    nlohmann::json json;
    try {
        json = parseBoundedJson<nlohmann::json>(data.toStdString());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!json.is_object())
        return std::nullopt;
    const auto sid = json.find("sid");
    const auto interval = nonNegativeInteger(json, "pingInterval");
    const auto timeout = nonNegativeInteger(json, "pingTimeout");
    if (sid == json.end() || !sid->is_string() || !interval || !timeout)
        return std::nullopt;
    EngineIoHandshake handshake;
    handshake.sid = QString::fromStdString(sid->get<std::string>());
    handshake.pingInterval = std::chrono::milliseconds(*interval);
    handshake.pingTimeout = std::chrono::milliseconds(*timeout);
    // May be absent, which keeps the default, but a present value that is not valid fails the
    // whole handshake.
    if (json.contains("maxPayload")) {
        const auto maxPayload = nonNegativeInteger(json, "maxPayload");
        if (!maxPayload)
            return std::nullopt;
        handshake.maxPayload = *maxPayload;
    }
    return handshake;
}
