/*
 * Writes the line about the next points claim into a ShortText; the QString functions only wrap
 * the appending ones. A claim in flight takes precedence, then the schedule's due moment, then the
 * fallback for a ranked player in the game who has a last claim. When none applies, nothing is
 * appended.
 */
#include "next_claim_display.h"

#include "card/card_reply.h"
#include "card/claim_schedule.h"
#include "session/claim_rule.h"

#include <algorithm>

// The schedule and the record are kept by reference, so both must outlive this object.
NextClaimDisplay::NextClaimDisplay(const ClaimSchedule& schedule, const PlayerData& record,
                                   bool claiming)
    : m_schedule(schedule)
    , m_record(record)
    , m_claiming(claiming) {
}

QString NextClaimDisplay::text(qint64 at) const {
    ShortText text;
    appendText(text, at);
    return text.toString();
}

void NextClaimDisplay::appendText(ShortText& text, qint64 at) const {
    if (m_claiming) {
        text << claimingText;
        return;
    }
    std::optional<qint64> dueAt = m_schedule.nextClaimDue();
    // In the game, counting starts again once the player leaves it.
    if (!dueAt && m_record.isOnline && CardReply::hasActiveRank(m_record) &&
        m_schedule.lastClaimAt())
        dueAt = ClaimRule::dueAt(at, *m_schedule.lastClaimAt());
    if (!dueAt)
        return;
    // Negative once the due moment has passed, which the next step turns into 0. With 59,001 ms
    // left the result is 60,000 / 1000 = 60 and reads 01:00; with 59,000 ms it is 59.
    const qint64 leftMilliseconds = *dueAt - at;
    // Rounded up: a part of a second still to go is a second before the claim.
    const qint64 leftSeconds = leftMilliseconds > 0 ? (leftMilliseconds + 999) / 1000 : 0;
    text << u"รับพ้อยครั้งถัดไปใน ";
    appendLeft(text, leftSeconds);
}

QString NextClaimDisplay::formatLeft(qint64 seconds) {
    ShortText text;
    appendLeft(text, seconds);
    return text.toString();
}

void NextClaimDisplay::appendLeft(ShortText& text, qint64 seconds) {
    seconds = std::max<qint64>(0, seconds);
    if (seconds >= 3600)
        text.appendNumber(seconds / 3600) << QChar(u':');
    // Whole hours have their own field, so the minutes wrap at 60: 3725 seconds read 1:02:05, and
    // 125 seconds read 02:05.
    text.appendNumber(seconds / 60 % 60, 2) << QChar(u':');
    text.appendNumber(seconds % 60, 2);
}
