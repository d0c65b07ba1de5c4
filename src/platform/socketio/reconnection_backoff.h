#pragma once

#include <chrono>
#include <functional>

// The reconnection delays of the official Socket.IO client: base × 2^attempt, moved up or down
// by a random share of up to `randomizationFactor`, capped at `max`. The attempt count grows
// with every delay handed out and starts over only on reset().
class ReconnectionBackoff {
public:
    // Uniform in [0, 1); the system's generator unless a test supplies its own.
    using RandomSource = std::function<double()>;

    ReconnectionBackoff(std::chrono::milliseconds base, std::chrono::milliseconds max,
                        double randomizationFactor, RandomSource random = {});

    std::chrono::milliseconds nextDelay();
    void reset() { _attempts = 0; }
    int attempts() const { return _attempts; }

private:
    double _base;
    double _max;
    double _randomizationFactor;
    RandomSource _random;
    int _attempts = 0;
};
