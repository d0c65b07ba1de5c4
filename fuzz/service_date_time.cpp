// A date-time text of the service (a last claim, a session start, a list item's time), parsed
// and shown as the card shows it.
#include "session/service_date_time.h"
#include "fuzz_input.h"
#include "helpers/card_format.h"
#include "platform/failure.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = FuzzInput::text(data, size);
    try {
        const QDateTime dateTime = ServiceDateTime::parse(text);
        // A text that parses names a moment; the callers take its milliseconds as they are.
        if (!dateTime.isValid())
            std::abort();
        (void)dateTime.toMSecsSinceEpoch();
        (void)CardFormat::clockTime(dateTime);
    } catch (const DecodeError&) {
    }
    (void)CardFormat::formatDateTime(text);
    return 0;
}
