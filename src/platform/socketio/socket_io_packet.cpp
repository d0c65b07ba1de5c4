/*
 * Reads and writes the text form of Socket.IO packets. decode() walks the text once with `at`,
 * taking type, attachment count, namespace, ack id and JSON in that order, then has fitsType()
 * reject a payload of the wrong shape. Code that receives a decoded CONNECT or EVENT may therefore
 * use its data without checking that it is there.
 */
#include "socket_io_packet.h"

#include "platform/bounded_json.h"

#include <QStringList>

namespace {

// Event names the protocol keeps for itself; a server never sends them as events.
const QStringList reservedEventNames = {
    QStringLiteral("connect"),     QStringLiteral("connect_error"),
    QStringLiteral("disconnect"),  QStringLiteral("disconnecting"),
    QStringLiteral("newListener"), QStringLiteral("removeListener"),
};

// Long enough for any id a server hands out, short enough never to overflow.
constexpr qsizetype maxDigits = 15;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool fitsType(SocketIoPacket::Type type, const std::optional<Json>& payload) {
    using Type = SocketIoPacket::Type;
    switch (type) {
    case Type::Connect:
        return payload && payload->is_object();
    case Type::Disconnect:
        return !payload;
    case Type::ConnectError:
        return payload && (payload->is_object() || payload->is_string());
    case Type::Event:
    case Type::BinaryEvent:
        // The emptiness check comes first because front() needs an element. A numeric name passes
        // without the reserved-name check.
        if (!payload || !payload->is_array() || payload->empty())
            return false;
        if (payload->front().is_number())
            return true;
        return payload->front().is_string() && !reservedEventNames.contains(QString::fromStdString(
                                                   payload->front().get<std::string>()));
    case Type::Ack:
    case Type::BinaryAck:
        return payload && payload->is_array();
    }
    return false;
}

} // namespace

QString SocketIoPacket::encode() const {
    QString text = QString::number(int(type));
    if (nsp != u"/")
        text += nsp + u',';
    if (ackId)
        text += QString::number(*ackId);
    if (data)
        text += QString::fromStdString(data->dump());
    return text;
}

std::optional<SocketIoPacket> SocketIoPacket::decode(const QString& text) {
    if (text.isEmpty() || text[0] < u'0' || text[0] > u'6')
        return std::nullopt;
    SocketIoPacket packet;
    packet.type = Type(text[0].unicode() - u'0');
    qsizetype at = 1;

    if (packet.type == Type::BinaryEvent || packet.type == Type::BinaryAck) {
        const qsizetype dash = text.indexOf(u'-', at);
        const qsizetype digits = dash - at;
        if (dash < 0 || digits < 1 || digits > maxDigits)
            return std::nullopt;
        bool ok = false;
        // toInt() fails beyond the range of int, which 15 digits can exceed. It also accepts a
        // leading sign, so every character is checked to be a digit as well.
        packet.attachments = text.mid(at, digits).toInt(&ok);
        if (!ok || !std::all_of(text.begin() + at, text.begin() + dash, isDigit))
            return std::nullopt;
        at = dash + 1;
    }

    // The namespace runs to the comma, or to the end when there is none: "1/admin" gives "/admin"
    // and no payload.
    if (at < text.size() && text[at] == u'/') {
        const qsizetype comma = text.indexOf(u',', at);
        const qsizetype end = comma < 0 ? text.size() : comma;
        packet.nsp = text.mid(at, end - at);
        at = comma < 0 ? end : comma + 1;
    }

    // In 213["ok"] the 2 is the type, 13 becomes the ack id and the rest is the payload.
    const qsizetype idStart = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    if (at > idStart) {
        if (at - idStart > maxDigits)
            return std::nullopt;
        packet.ackId = text.mid(idStart, at - idStart).toLongLong();
    }

    if (at < text.size()) {
        try {
            packet.data = parseBoundedJson<Json>(text.mid(at).toStdString());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (!fitsType(packet.type, packet.data))
        return std::nullopt;
    return packet;
}

// A null auth leaves data unset, so the packet is just "0"; decode() would refuse that text, as it
// wants an object in a CONNECT.
SocketIoPacket SocketIoPacket::connect(Json auth) {
    SocketIoPacket packet;
    packet.type = Type::Connect;
    if (!auth.is_null())
        packet.data = std::move(auth);
    return packet;
}

SocketIoPacket SocketIoPacket::disconnect() {
    SocketIoPacket packet;
    packet.type = Type::Disconnect;
    return packet;
}

SocketIoPacket SocketIoPacket::event(const QString& name, const Json& payload) {
    SocketIoPacket packet;
    packet.type = Type::Event;
    // A null payload still takes its place: "chat" becomes 2["chat",null].
    packet.data = Json::array({name.toStdString(), payload});
    return packet;
}
