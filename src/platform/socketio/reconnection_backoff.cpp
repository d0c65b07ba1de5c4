#include "reconnection_backoff.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// 2^64 times any sensible base is far above any cap, and still finite: the delay never
// degenerates into infinity or NaN after very many attempts.
constexpr int maxExponent = 64;
} // namespace

ReconnectionBackoff::ReconnectionBackoff(std::chrono::milliseconds base,
                                         std::chrono::milliseconds max, double randomizationFactor,
                                         RandomSource random)
    : m_base(double(base.count()))
    , m_max(double(max.count()))
    , m_randomizationFactor(std::clamp(randomizationFactor, 0.0, 1.0))
    , m_random(random ? std::move(random)
                      : RandomSource([] { return QRandomGenerator::global()->generateDouble(); })) {
}

std::chrono::milliseconds ReconnectionBackoff::nextDelay() {
    double delay = m_base * std::pow(2.0, std::min(m_attempts, maxExponent));
    if (m_attempts < std::numeric_limits<int>::max())
        ++m_attempts;
    if (m_randomizationFactor > 0) {
        const double random = m_random();
        const double deviation = std::floor(random * m_randomizationFactor * delay);
        // One draw decides both the size and, through its first decimal, the direction.
        const bool down = (int(std::floor(random * 10)) & 1) == 0;
        delay = down ? delay - deviation : delay + deviation;
    }
    return std::chrono::milliseconds(qint64(std::min(delay, m_max)));
}
