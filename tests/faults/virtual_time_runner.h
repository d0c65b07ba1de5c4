#pragma once

#include <chrono>
#include <functional>
#include <optional>

class VirtualClock;

// Moves the virtual clock on in steps and gives real traffic (the reference service, the
// loopback servers, other processes) a little real time after each step. A loopback round trip
// therefore counts at the steps' rate, about `step` of virtual time per `realPause`.
class VirtualTimeRunner {
public:
    explicit VirtualTimeRunner(VirtualClock& clock,
                               std::chrono::milliseconds step = std::chrono::milliseconds(100),
                               std::chrono::milliseconds realPause = std::chrono::milliseconds(10));

    void runFor(std::chrono::milliseconds duration);
    // Runs until `done` holds, checked after every step, or until `limit` has passed; the
    // virtual time it took, none when `done` never held.
    std::optional<std::chrono::milliseconds> runUntil(const std::function<bool()>& done,
                                                      std::chrono::milliseconds limit);

private:
    void step();

    VirtualClock& m_clock;
    std::chrono::milliseconds m_step;
    std::chrono::milliseconds m_realPause;
};
