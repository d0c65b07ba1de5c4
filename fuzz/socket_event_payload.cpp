// The payload of a realtime event (the first argument after its name), read as the realtime
// link reads the service's events: counts, texts and message maps.
#include "services/socket_event_payload.h"
#include "fuzz_input.h"
#include "platform/failure.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Json payload;
    try {
        payload = parseJson(FuzzInput::bytes(data, size));
    } catch (const DecodeError&) {
        return 0;
    }
    (void)SocketEventPayload::count(payload);
    (void)SocketEventPayload::text(payload);
    if (!SocketEventPayload::messageMap(payload, QStringLiteral("fallback")).is_object())
        std::abort();
    return 0;
}
