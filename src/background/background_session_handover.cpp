#include "background_session_handover.h"

#include "platform/log.h"
#include "runner_presence.h"
#include "session_channel_client.h"

using namespace std::chrono_literals;

namespace {
// The runner answers once a check or claim under way has ended, which may take its full
// 15 seconds.
constexpr auto handOverTime = 30s;
// A runner ends within moments of closing its channel.
constexpr auto endTime = 10s;
} // namespace

QCoro::Task<void> BackgroundSessionHandover::takeOverBackgroundSession(QString eosId) {
    bool reached = false;
    std::exception_ptr failure;
    try {
        reached = co_await SessionChannelClient::handOverRunningSession(eosId, handOverTime);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        Log::console(QStringLiteral("Taking over the background session failed: ") +
                     describeFailure(failure));
    // Its channel alone does not tell: a runner that does not answer there still runs.
    if (!co_await RunnerPresence::waitUntilEnded(reached ? endTime : 0ms)) {
        qCWarning(lcBackground).noquote()
            << QStringLiteral("⚠️ Warning: the background session runs (process %1) and "
                              "could not be stopped: the card stays off here")
                   .arg(RunnerPresence::runningPid());
        throw BackgroundSessionUnstoppable(unstoppableText);
    }
    if (reached)
        Log::console(
            QStringLiteral("The background session ended: the card takes up its session here"));
}
