#pragma once

#include <QString>
#include <optional>

// One Engine.IO 4 packet as carried in one WebSocket text frame: a type digit, then the data.
struct EngineIoPacket {
    enum class Type { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

    Type type = Type::Noop;
    QString data;

    QString encode() const;
    // None when the frame is empty or starts with an unknown type.
    static std::optional<EngineIoPacket> decode(const QString& frame);

    bool operator==(const EngineIoPacket&) const = default;
};
