#pragma once

#include <QString>
#include <chrono>
#include <optional>

// What the server says in its open packet: the session id and the heartbeat it will keep.
struct EngineIoHandshake {
    QString sid;
    std::chrono::milliseconds pingInterval{0};
    std::chrono::milliseconds pingTimeout{0};
    qint64 maxPayload = 0;

    // None unless `data` is a JSON object with a text `sid` and non-negative integer
    // `pingInterval` and `pingTimeout` (`maxPayload`, when present, as well).
    static std::optional<EngineIoHandshake> parse(const QString& data);
};
