#include "claim_rule.h"

#include <algorithm>

namespace ClaimRule {

qint64 dueAt(qint64 sessionStart, std::optional<qint64> lastClaim) {
    return std::max(sessionStart, lastClaim.value_or(sessionStart)) + dueAfterMilliseconds;
}

bool isDue(qint64 now, qint64 sessionStart, std::optional<qint64> lastClaim) {
    return now >= dueAt(sessionStart, lastClaim);
}

} // namespace ClaimRule
