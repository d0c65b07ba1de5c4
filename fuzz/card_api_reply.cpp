// A reply of the card-session calls (/checkeosid, /onlinecheck, /updateeosid), read as the
// calls read it, and a check's player record as the card screen takes it from the envelope.
#include "fuzz_input.h"
#include "models/player_data.h"
#include "platform/failure.h"
#include "services/card_api.h"
#include "session/json_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const HttpResponse response = FuzzInput::reply(data, size);
    try {
        const Json envelope = CardReplies::checkEnvelope(response);
        const Json* code = JsonReading::member(envelope, "code");
        const Json* record = JsonReading::member(envelope, "data");
        (void)JsonReading::memberText(envelope, "message");
        if (code && code->is_number_integer() && code->get<qint64>() == 200 && record) {
            const PlayerData player = PlayerData::fromJson(*record);
            (void)player.effectivePointsPerClaim();
            (void)player.effectivePointsBreakdown();
        }
    } catch (const Failure&) {
    }
    try {
        (void)CardReplies::claimRefusal(response);
    } catch (const Failure&) {
    }
    try {
        (void)CardReplies::releaseReply(response);
    } catch (const Failure&) {
    }
    return 0;
}
