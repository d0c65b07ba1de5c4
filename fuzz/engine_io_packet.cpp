// One WebSocket text frame as EngineIoConnection reads it.
#include "platform/socketio/engine_io_packet.h"
#include "fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString frame = FuzzInput::text(data, size);
    const auto packet = EngineIoPacket::decode(frame);
    // A packet read from a frame writes the same frame back.
    if (packet && packet->encode() != frame)
        std::abort();
    return 0;
}
