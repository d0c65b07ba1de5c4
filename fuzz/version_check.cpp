// The /checkversion reply, read into the version event the realtime link publishes.
#include "fuzz_input.h"
#include "platform/failure.h"
#include "services/socket_event_payload.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const std::optional<Json> event =
            SocketEventPayload::versionEvent(FuzzInput::reply(data, size));
        // The card screen reads the event's members by name; each of the eight is always there.
        if (event && (!event->is_object() || event->size() != 8))
            std::abort();
    } catch (const Failure&) {
    }
    return 0;
}
