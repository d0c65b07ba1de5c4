/*
 * Picks the process-wide clock, a replacement while one is set, and builds coroutine sleeping on
 * its timers.
 */
#include "clock.h"

#include "system_clock.h"

#include <QCoroSignal>

namespace {
Clock* overriddenClock = nullptr;
}

Clock& Clock::instance() {
    if (overriddenClock)
        return *overriddenClock;
    static SystemClock systemClock;
    return systemClock;
}

void Clock::setInstance(Clock* clock) {
    overriddenClock = clock;
}

QCoro::Task<void> sleepFor(std::chrono::milliseconds duration) {
    // Held in the coroutine's frame, so the timer lives until the await ends.
    auto timer = Clock::instance().createTimer();
    timer->setSingleShot(true);
    timer->start(duration);
    co_await qCoro(timer.get(), &Timer::timeout);
}
