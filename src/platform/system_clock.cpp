#include "system_clock.h"

#include <QTimer>
#include <chrono>

namespace {

class SystemTimer : public Timer {
public:
    SystemTimer() { connect(&_timer, &QTimer::timeout, this, &Timer::timeout); }

    void start(std::chrono::milliseconds interval) override {
        _timer.setSingleShot(isSingleShot());
        _timer.start(interval);
    }
    void stop() override { _timer.stop(); }
    bool isActive() const override { return _timer.isActive(); }

private:
    QTimer _timer;
};

} // namespace

SystemClock::SystemClock() {
    _monotonic.start();
}

qint64 SystemClock::nowMicroseconds() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

qint64 SystemClock::monotonicMilliseconds() const {
    return _monotonic.elapsed();
}

std::unique_ptr<Timer> SystemClock::createTimer() {
    return std::make_unique<SystemTimer>();
}
