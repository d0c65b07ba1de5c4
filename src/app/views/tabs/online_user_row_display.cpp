/*
 * Turns one online session into the texts and colour of its row, measured against a moment the
 * caller passes in. The start time is parsed once and kept in the row as milliseconds, so a later
 * tick can write a new elapsed time without parsing again.
 */
#include "online_user_row_display.h"

#include "helpers/card_format.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "session/service_date_time.h"

OnlineUserRowDisplay OnlineUserRowDisplay::from(const OnlineSession& session, int index,
                                                const QDateTime& now) {
    QString since = QStringLiteral("...");
    QString elapsed = QStringLiteral("00:00:00");
    std::optional<qint64> startedAt;
    const std::optional<QString>& startTime = session.startTime();
    if (startTime && !startTime->isEmpty()) {
        // A start that does not parse leaves the placeholders and no startedAt: the row still
        // appears, with "..." and a 00:00:00 that writeElapsed never moves.
        try {
            const QDateTime start = ServiceDateTime::parse(*startTime);
            since = CardFormat::clockTime(start);
            elapsed = CardFormat::formatDuration(std::chrono::milliseconds(start.msecsTo(now)));
            startedAt = start.toMSecsSinceEpoch();
        } catch (const DecodeError& failure) {
            Log::console(QStringLiteral("Error parsing start time: ") + describeFailure(failure));
        }
    }
    // These values follow the order in which the struct declares its fields, so both must change
    // together.
    return {index + 1,
            session.playerName().value_or(QStringLiteral("GUEST PLAYER")),
            QStringLiteral("ออนตั้งแต่: ") + since,
            elapsed,
            accentColorAt(index),
            startedAt};
}

void OnlineUserRowDisplay::writeElapsed(ShortText& text, qint64 now) const {
    if (startedAt)
        CardFormat::appendDuration(text, std::chrono::milliseconds(now - *startedAt));
}

QString OnlineUserRowDisplay::accentColorAt(int index) {
    if (index == 0)
        return QStringLiteral("#B45309");
    if (index == 1)
        return QStringLiteral("#64748B");
    return QStringLiteral("#0369A1");
}
