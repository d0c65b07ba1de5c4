#pragma once

#include "helpers/short_text.h"
#include "models/player_data.h"

#include <QString>

class ClaimSchedule;

// The session card's line about the next points claim, from the rule the claim goes out by: the
// time left until the schedule's due moment, in whole seconds rounded up, so that it reads 00:00
// on the very tick the claim is sent. In the game nothing counts and the round starts again
// when the player leaves, so the line stands at a whole round. Without an active rank there is
// no line.
class NextClaimDisplay {
public:
    static inline const QString claimingText = QStringLiteral("กำลังรับพ้อย…");

    NextClaimDisplay(const ClaimSchedule& schedule, const PlayerData& record, bool claiming);

    // The line at `at` (milliseconds since the epoch); empty when there is none.
    QString text(qint64 at) const;
    void appendText(ShortText& text, qint64 at) const;
    // "mm:ss", or "h:mm:ss" from an hour on; a negative span reads "00:00".
    static QString formatLeft(qint64 seconds);
    static void appendLeft(ShortText& text, qint64 seconds);

private:
    const ClaimSchedule& m_schedule;
    const PlayerData& m_record;
    bool m_claiming;
};
