// The /decay reply, read as the call reads it, and the tribe decay record as the decay card and
// its details sheet show it.
#include "fuzz_input.h"
#include "platform/failure.h"
#include "platform/http_response.h"
#include "services/decay_service.h"
#include "views/decay/decay_details.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const std::optional<DecayInfo> info = decayReply(FuzzInput::reply(data, size));
        if (info) {
            (void)info->countdown(info->serverNow());
            (void)info->expiryText();
            (void)DecayDetails::of(*info, info->serverNow());
        }
    } catch (const Failure&) {
    }
    return 0;
}
