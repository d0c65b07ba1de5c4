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
    : _tribeId(std::move(tribeId))
    , _tribeName(std::move(tribeName))
    , _serverId(std::move(serverId))
    , _expiresAt(expiresAt)
    , _serverNow(serverNow) {
}

QString DecayInfo::countdown(qint64 now) const {
    if (!_expiresAt)
        return QStringLiteral("ยังไม่มีวันหมดอายุ");
    if (*_expiresAt <= now)
        return QStringLiteral("หมดอายุแล้ว");
    // An expiry and a clock far apart leave more seconds than a count holds: as many as it can.
    qint64 remaining = 0;
    if (qSubOverflow(*_expiresAt, now, &remaining))
        remaining = std::numeric_limits<qint64>::max();
    const qint64 days = remaining / 86400;
    const qint64 hours = remaining / 3600 % 24;
    const qint64 minutes = remaining / 60 % 60;
    const qint64 seconds = remaining % 60;
    if (days > 0)
        return QStringLiteral("เหลือ %1 วัน %2 ชม.").arg(days).arg(hours);
    if (hours > 0)
        return QStringLiteral("เหลือ %1 ชม. %2 นาที").arg(hours).arg(minutes);
    if (minutes > 0)
        return QStringLiteral("เหลือ %1 นาที %2 วิ.").arg(minutes).arg(seconds);
    return QStringLiteral("เหลือ %1 วิ.").arg(seconds);
}

QString DecayInfo::expiryText() const {
    if (!_expiresAt)
        return QStringLiteral("—");
    // Beyond the years a date-time can hold there is no date to write.
    const QDateTime thaiWallTime =
        QDateTime::fromSecsSinceEpoch(*_expiresAt, QTimeZone(thaiOffsetSeconds));
    if (!thaiWallTime.isValid())
        return QStringLiteral("—");
    const QDate date = thaiWallTime.date();
    const QTime time = thaiWallTime.time();
    return QStringLiteral("%1/%2/%3 %4:%5")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year())
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}
