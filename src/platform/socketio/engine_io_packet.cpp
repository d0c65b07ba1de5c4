/*
 * Writes a packet as its type digit followed by the data, and reads it back, refusing digits above
 * 6.
 */
#include "engine_io_packet.h"

QString EngineIoPacket::encode() const {
    return QString::number(int(type)) + data;
}

std::optional<EngineIoPacket> EngineIoPacket::decode(const QString& frame) {
    if (frame.isEmpty())
        return std::nullopt;
    const QChar digit = frame.front();
    if (digit < u'0' || digit > u'6')
        return std::nullopt;
    return EngineIoPacket{Type(digit.unicode() - u'0'), frame.mid(1)};
}
