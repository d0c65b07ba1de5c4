#include "decay_info.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtNumeric>
#include <limits>

namespace {
// Thailand keeps UTC+7 all year.
constexpr qint64 thaiOffsetSeconds = 7 * 3600;
} // namespace

DecayInfo::DecayInfo(QString tribeId, QString tribeName, QString serverId,
                     std::optional<qint64> expiresAt, qint64 serverNow)
    : m_tribeId(std::move(tribeId))
    , m_tribeName(std::move(tribeName))
    , m_serverId(std::move(serverId))
    , m_expiresAt(expiresAt)
    , m_serverNow(serverNow) {
}

QString DecayInfo::countdown(qint64 now) const {
    ShortText text;
    appendCountdown(text, now);
    return text.toString();
}

// An expiry and a clock far apart leave more seconds than a count holds: as many as it can.
qint64 DecayInfo::remainingSeconds(qint64 now) const {
    qint64 remaining = 0;
    if (qSubOverflow(*m_expiresAt, now, &remaining))
        remaining = std::numeric_limits<qint64>::max();
    return remaining;
}

std::optional<qint64> DecayInfo::secondsUnchanged(qint64 now) const {
    if (!m_expiresAt || *m_expiresAt <= now)
        return std::nullopt;
    const qint64 remaining = remainingSeconds(now);
    // The countdown shows whole units of this size, so it moves once the rest has gone below the
    // last whole one.
    const qint64 unit = remaining >= 86400 ? 3600 : remaining >= 3600 ? 60 : 1;
    return remaining % unit + 1;
}

void DecayInfo::appendCountdown(ShortText& text, qint64 now) const {
    if (!m_expiresAt) {
        text << u"ยังไม่มีวันหมดอายุ";
        return;
    }
    if (*m_expiresAt <= now) {
        text << u"หมดอายุแล้ว";
        return;
    }
    const qint64 remaining = remainingSeconds(now);
    const qint64 days = remaining / 86400;
    const qint64 hours = remaining / 3600 % 24;
    const qint64 minutes = remaining / 60 % 60;
    const qint64 seconds = remaining % 60;
    text << u"เหลือ ";
    if (days > 0) {
        text.appendNumber(days) << u" วัน ";
        text.appendNumber(hours) << u" ชม.";
    } else if (hours > 0) {
        text.appendNumber(hours) << u" ชม. ";
        text.appendNumber(minutes) << u" นาที";
    } else if (minutes > 0) {
        text.appendNumber(minutes) << u" นาที ";
        text.appendNumber(seconds) << u" วิ.";
    } else {
        text.appendNumber(seconds) << u" วิ.";
    }
}

QString DecayInfo::expiryText() const {
    if (!m_expiresAt)
        return QStringLiteral("—");
    // Beyond the years a date-time can hold there is no date to write.
    const QDateTime thaiWallTime =
        QDateTime::fromSecsSinceEpoch(*m_expiresAt, QTimeZone(thaiOffsetSeconds));
    if (!thaiWallTime.isValid())
        return QStringLiteral("—");
    const QDate date = thaiWallTime.date();
    const QTime time = thaiWallTime.time();
    // Each arg() fills the lowest marker left, so the calls must keep the order day, month, year,
    // hour, minute. An expiry of 0 gives "01/01/1970 07:00".
    return QStringLiteral("%1/%2/%3 %4:%5")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year())
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}
