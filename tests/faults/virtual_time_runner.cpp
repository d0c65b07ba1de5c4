/*
 * Advances the virtual clock in fixed steps, letting the Qt event loop run for a real pause after
 * each.
 */
#include "virtual_time_runner.h"

#include "support/virtual_clock.h"

#include <QTest>

VirtualTimeRunner::VirtualTimeRunner(VirtualClock& clock, std::chrono::milliseconds step,
                                     std::chrono::milliseconds realPause)
    : m_clock(clock)
    , m_step(step)
    , m_realPause(realPause) {
}

void VirtualTimeRunner::step() {
    m_clock.advance(m_step);
    QTest::qWait(int(m_realPause.count()));
}

void VirtualTimeRunner::runFor(std::chrono::milliseconds duration) {
    // Whole steps only: 250 ms at a 100 ms step runs three, 300 ms.
    for (std::chrono::milliseconds run{0}; run < duration; run += m_step)
        step();
}

std::optional<std::chrono::milliseconds>
VirtualTimeRunner::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // Checks at 0 too; a miss leaves the clock past the limit.
    for (std::chrono::milliseconds run{0}; run <= limit; run += m_step) {
        if (done())
            return run;
        step();
    }
    return std::nullopt;
}
