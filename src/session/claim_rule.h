#pragma once

#include <QtGlobal>
#include <optional>

// When the points claim falls due, for the window app's schedule and the background worker
// alike: once both the counted card session and the time since the last claim have reached
// 29:50, the service rejecting a claim any sooner. Both sides time it on the service's clock
// (`ServiceClock`), in milliseconds since the epoch.
namespace ClaimRule {
inline constexpr qint64 dueAfterMilliseconds = 1'790'000;

// The moment a claim falls due for a session counted from `sessionStart` whose last claim was at
// `lastClaim`; without a last claim the session alone counts.
qint64 dueAt(qint64 sessionStart, std::optional<qint64> lastClaim);
// Whether a claim is due at `now`.
bool isDue(qint64 now, qint64 sessionStart, std::optional<qint64> lastClaim);
} // namespace ClaimRule
