#pragma once

#include "platform/clock.h"

#include <QList>
#include <chrono>

class VirtualTimer;

// Time that moves only when a test advances it. While it exists it is the process-wide clock.
// advance() fires every timer that falls due, in order of due time, and lets the event loop
// run after each firing so that coroutines waiting on it resume before time moves on.
class VirtualClock : public Clock {
public:
    // Starts at 2026-12-22 12:00:00 UTC unless told otherwise.
    explicit VirtualClock(qint64 startMicroseconds = 1'797'940'800'000'000);
    ~VirtualClock() override;

    qint64 nowMicroseconds() const override { return m_wallMicroseconds; }
    qint64 monotonicMilliseconds() const override { return m_monotonicMilliseconds; }
    std::unique_ptr<Timer> createTimer() override;

    void advance(std::chrono::milliseconds duration);
    // Moves the wall clock alone, as a user changing the system time would.
    void setWallMicroseconds(qint64 microseconds) { m_wallMicroseconds = microseconds; }
    int activeTimerCount() const;
    // How many times a timer has fired: each one a wake-up of the program.
    quint64 firings() const { return m_firings; }

    // Runs what the event loop has queued (queued signals, resumed coroutines, deferred deletes).
    static void drainEvents();

private:
    friend class VirtualTimer;

    qint64 m_wallMicroseconds;
    qint64 m_monotonicMilliseconds = 0;
    quint64 m_nextSequence = 0;
    quint64 m_firings = 0;
    QList<VirtualTimer*> m_timers;
};
