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
    void reset() { m_attempts = 0; }
    int attempts() const { return m_attempts; }

private:
    double m_base;
    double m_max;
    double m_randomizationFactor;
    RandomSource m_random;
    int m_attempts = 0;
};
