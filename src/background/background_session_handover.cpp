/*
 * Asks a running background session to stop, waits for the outcome and reports it to the log only.
 * A failure is caught and logged, so the caller carries on either way; when no session was ended,
 * nothing is logged.
 */
#include "background_session_handover.h"

#include "platform/failure.h"
#include "platform/log.h"
#include "session_channel_client.h"

using namespace std::chrono_literals;

namespace {
// The stop waits for the end-of-session call, which may take its full 15 seconds.
constexpr auto stopTime = 30s;
} // namespace

QCoro::Task<void> BackgroundSessionHandover::endBackgroundSession() {
    bool ended = false;
    std::exception_ptr failure;
    try {
        ended = co_await SessionChannelClient::stopRunningSession(stopTime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        Log::console(QStringLiteral("Ending the background session failed: ") +
                     describeFailure(failure));
    else if (ended)
        Log::console(QStringLiteral("The background session ended: the card goes online here"));
}
