#include "next_claim_display.h"

#include "card/card_reply.h"
#include "card/claim_schedule.h"

#include <algorithm>

namespace {

const QString leftPrefix = QStringLiteral("รับพ้อยครั้งถัดไปใน ");

QString twoDigits(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

NextClaimDisplay::NextClaimDisplay(const ClaimSchedule& schedule, const PlayerData& record,
                                   bool claiming)
    : m_schedule(schedule)
    , m_record(record)
    , m_claiming(claiming) {
}

QString NextClaimDisplay::text(qint64 at) const {
    if (m_claiming)
        return claimingText;
    std::optional<qint64> dueAt;
    if (const std::optional<QDateTime> due = m_schedule.nextClaimDue())
        dueAt = due->toMSecsSinceEpoch();
    else if (m_record.isOnline() && CardReply::hasActiveRank(m_record) && m_schedule.lastClaimAt())
        // Counting starts again once the player leaves the game.
        dueAt = ClaimSchedule::dueAt(at, *m_schedule.lastClaimAt());
    if (!dueAt)
        return QString();
    const qint64 leftMilliseconds = *dueAt - at;
    // Rounded up: a part of a second still to go is a second before the claim.
    const qint64 leftSeconds = leftMilliseconds > 0 ? (leftMilliseconds + 999) / 1000 : 0;
    return leftPrefix + formatLeft(leftSeconds);
}

QString NextClaimDisplay::formatLeft(qint64 seconds) {
    seconds = std::max<qint64>(0, seconds);
    const QString minutesAndSeconds =
        twoDigits(seconds / 60 % 60) + QLatin1Char(':') + twoDigits(seconds % 60);
    if (seconds < 3600)
        return minutesAndSeconds;
    return QString::number(seconds / 3600) + QLatin1Char(':') + minutesAndSeconds;
}
