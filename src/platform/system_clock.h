#pragma once

#include "clock.h"

#include <QElapsedTimer>

// Real time: the system's wall clock, a monotonic clock and QTimer-based timers.
class SystemClock : public Clock {
public:
    SystemClock();

    qint64 nowMicroseconds() const override;
    qint64 monotonicMilliseconds() const override;
    std::unique_ptr<Timer> createTimer() override;

private:
    QElapsedTimer m_monotonic;
};
