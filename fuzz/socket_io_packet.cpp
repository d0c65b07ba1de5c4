// The data of an Engine.IO message packet, as SocketIoClient reads it.
#include "platform/socketio/socket_io_packet.h"
#include "fuzz_input.h"

#include <cstdlib>

namespace {

// What SocketIoClient relies on once a packet decoded: the payload each type carries.
bool fitsItsType(const SocketIoPacket& packet) {
    using Type = SocketIoPacket::Type;
    const auto& payload = packet.data;
    switch (packet.type) {
    case Type::Connect:
        return payload && payload->is_object();
    case Type::ConnectError:
        return payload && (payload->is_object() || payload->is_string());
    case Type::Disconnect:
        return !payload;
    case Type::Event:
    case Type::BinaryEvent:
        return payload && payload->is_array() && !payload->empty();
    case Type::Ack:
    case Type::BinaryAck:
        return payload && payload->is_array();
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto packet = SocketIoPacket::decode(FuzzInput::text(data, size));
    if (!packet)
        return 0;
    if (!fitsItsType(*packet) || packet->nsp.isEmpty() || packet->attachments < 0 ||
        (packet->ackId && *packet->ackId < 0))
        std::abort();
    // The client writes packets with the same encoder; it must take whatever was read.
    (void)packet->encode();
    return 0;
}
