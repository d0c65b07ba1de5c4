/*
 * Supplies real time through the Clock interface; its timers wrap a QTimer and pass its timeout on
 * as their own.
 */
#include "system_clock.h"

#include <QTimer>
#include <chrono>

namespace {

class SystemTimer : public Timer {
public:
    SystemTimer() { connect(&m_timer, &QTimer::timeout, this, &Timer::timeout); }

    void start(std::chrono::milliseconds interval) override {
        // The single-shot flag is copied here, so changing it on a running timer counts only from
        // the next start().
        m_timer.setSingleShot(isSingleShot());
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

SystemClock::SystemClock() {
    // monotonicMilliseconds() counts from this moment.
    m_monotonic.start();
}

qint64 SystemClock::nowMicroseconds() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

qint64 SystemClock::monotonicMilliseconds() const {
    return m_monotonic.elapsed();
}

std::unique_ptr<Timer> SystemClock::createTimer() {
    return std::make_unique<SystemTimer>();
}
