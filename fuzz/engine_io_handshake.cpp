// The data of the server's open packet, as EngineIoConnection reads it.
#include "platform/socketio/engine_io_handshake.h"
#include "fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto handshake = EngineIoHandshake::parse(FuzzInput::text(data, size));
    // The connection adds the two to arm its ping deadline: each must fit a 32-bit count.
    if (handshake && (handshake->pingInterval.count() < 0 || handshake->pingTimeout.count() < 0 ||
                      handshake->pingInterval.count() > INT32_MAX ||
                      handshake->pingTimeout.count() > INT32_MAX || handshake->maxPayload < 0))
        std::abort();
    return 0;
}
