#include "virtual_time_runner.h"

#include "virtual_clock.h"

#include <QTest>

VirtualTimeRunner::VirtualTimeRunner(VirtualClock& clock, std::chrono::milliseconds step,
                                     std::chrono::milliseconds realPause)
    : _clock(clock)
    , _step(step)
    , _realPause(realPause) {
}

void VirtualTimeRunner::step() {
    _clock.advance(_step);
    QTest::qWait(int(_realPause.count()));
}

void VirtualTimeRunner::runFor(std::chrono::milliseconds duration) {
    for (std::chrono::milliseconds run{0}; run < duration; run += _step)
        step();
}

std::optional<std::chrono::milliseconds>
VirtualTimeRunner::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    for (std::chrono::milliseconds run{0}; run <= limit; run += _step) {
        if (done())
            return run;
        step();
    }
    return std::nullopt;
}
