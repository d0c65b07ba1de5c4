#pragma once

#include "timer.h"

#include <QCoroTask>
#include <QDateTime>
#include <chrono>
#include <memory>

// The one source of time and timers for everything whose timing tests must control.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall-clock time in microseconds since 1 January 1970 UTC.
    virtual qint64 nowMicroseconds() const = 0;
    // A clock that never jumps, for deadlines that must survive changes of the wall clock.
    virtual qint64 monotonicMilliseconds() const = 0;
    virtual std::unique_ptr<Timer> createTimer() = 0;

    qint64 nowMilliseconds() const { return nowMicroseconds() / 1000; }
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMilliseconds()); }

    // The process-wide clock; the system clock unless a test put another in place.
    static Clock& instance();
    // Replaces the process-wide clock; nullptr puts the system clock back.
    static void setInstance(Clock* clock);
};

// Completes after `duration` on the process-wide clock.
QCoro::Task<void> sleepFor(std::chrono::milliseconds duration);
