#include "claim_schedule.h"

#include "card_reply.h"
#include "session/claim_rule.h"

namespace {

// Without a last claim the cooldown counts as run out half an hour ago.
constexpr qint64 noClaimCooldownMilliseconds = 1'800'000;

} // namespace

std::optional<qint64> ClaimSchedule::nextClaimDue() const {
    if (!m_sessionStart || !m_lastClaimAt)
        return std::nullopt;
    return ClaimRule::dueAt(*m_sessionStart, *m_lastClaimAt);
}

bool ClaimSchedule::isDueAt(qint64 now) const {
    return m_sessionStart && m_lastClaimAt &&
           ClaimRule::isDue(now, *m_sessionStart, *m_lastClaimAt);
}

void ClaimSchedule::clear() {
    set(std::nullopt, std::nullopt);
}

void ClaimSchedule::restartCooldown(qint64 at) {
    set(m_sessionStart, at);
}

std::optional<qint64> ClaimSchedule::countedStart(const PlayerData& record, qint64 at) const {
    // Read even when it does not count: a record whose start does not read is no record.
    const std::optional<qint64> reported = CardReply::parsedTime(record.sessionStartTime);
    if (!CardReply::hasActiveRank(record) || record.isOnline)
        return std::nullopt;
    return reported ? reported : (m_sessionStart ? m_sessionStart : at);
}

void ClaimSchedule::takeStart(const PlayerData& record, qint64 at) {
    const std::optional<qint64> lastClaim = CardReply::parsedTime(record.lastClaimTime);
    const std::optional<qint64> sessionStart = countedStart(record, at);
    set(sessionStart, lastClaim.value_or(at - noClaimCooldownMilliseconds));
}

// The record's own last claim time is not read, so a heartbeat cannot undo what noteClaimed or
// noteRefused has set.
void ClaimSchedule::takeHeartbeat(const PlayerData& record, qint64 at) {
    set(countedStart(record, at), m_lastClaimAt);
}

void ClaimSchedule::takeReturnFromGame(const PlayerData& record, qint64 at) {
    const std::optional<qint64> reported = CardReply::parsedTime(record.sessionStartTime);
    set(CardReply::hasActiveRank(record) ? std::optional(reported.value_or(at)) : std::nullopt,
        m_lastClaimAt);
}

void ClaimSchedule::enterGame(qint64 at) {
    set(std::nullopt, at);
}

void ClaimSchedule::noteClaimed(qint64 at) {
    set(m_sessionStart, at);
}

void ClaimSchedule::noteRefused(qint64 at) {
    set(m_sessionStart, at - ClaimRule::dueAfterMilliseconds + retryAfterRefusalMilliseconds);
}

void ClaimSchedule::set(std::optional<qint64> sessionStart, std::optional<qint64> lastClaimAt) {
    // A heartbeat that brings the same start again therefore wakes no listener.
    if (sessionStart == m_sessionStart && lastClaimAt == m_lastClaimAt)
        return;
    m_sessionStart = sessionStart;
    m_lastClaimAt = lastClaimAt;
    emit changed();
}
