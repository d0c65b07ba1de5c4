// A reply's Date header, read as the service's clock and taken by it.
#include "fuzz_input.h"
#include "session/service_clock.h"

#include <QDateTime>
#include <QLocale>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray date = FuzzInput::bytes(data, size);
    if (const std::optional<qint64> seconds = ServiceClock::parseHttpDate(date)) {
        // Only the one form reads, so what reads is exactly how that moment is written.
        const QDateTime moment = QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC);
        if (QLocale::c().toString(moment, u"ddd, dd MMM yyyy hh:mm:ss 'GMT'").toLatin1() != date)
            std::abort();
    }
    ServiceClock clock;
    clock.noteReply(HttpResponse{200, {}, {}, date});
    (void)clock.now();
    return 0;
}
