#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

using Json = nlohmann::ordered_json;

// One Socket.IO 5 packet, the data of an Engine.IO message packet:
// <type>[<attachments>-][<namespace>,][<ack id>][<JSON payload>].
struct SocketIoPacket {
    enum class Type {
        Connect = 0,
        Disconnect = 1,
        Event = 2,
        Ack = 3,
        ConnectError = 4,
        BinaryEvent = 5,
        BinaryAck = 6
    };

    Type type = Type::Event;
    QString nsp = QStringLiteral("/");
    std::optional<qint64> ackId;
    std::optional<Json> data;
    int attachments = 0;

    // The namespace is written only when it is not "/".
    QString encode() const;
    // None for anything the official parser refuses: an unknown type, bad attachment count, a
    // payload that is not JSON or does not fit the type (CONNECT an object, DISCONNECT nothing,
    // CONNECT_ERROR an object or text, EVENT an array led by a name, ACK an array).
    static std::optional<SocketIoPacket> decode(const QString& text);

    static SocketIoPacket connect(Json auth);
    static SocketIoPacket disconnect();
    static SocketIoPacket event(const QString& name, const Json& payload);

    bool operator==(const SocketIoPacket&) const = default;
};
