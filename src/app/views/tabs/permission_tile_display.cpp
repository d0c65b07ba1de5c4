#include "permission_tile_display.h"

#include <QtNumeric>
#include <limits>

namespace {

constexpr qint64 second = 1'000'000;
constexpr qint64 minute = 60 * second;
constexpr qint64 hour = 60 * minute;
constexpr qint64 day = 24 * hour;

// The time from `now` to the expiry; an expiry or a span past what a count of microseconds
// holds is as far away as a count can say.
qint64 remainingMicroseconds(qint64 expiresAtSeconds, qint64 nowMicroseconds) {
    const qint64 farthest = expiresAtSeconds < 0 ? std::numeric_limits<qint64>::min()
                                                 : std::numeric_limits<qint64>::max();
    qint64 expiresAt = 0;
    qint64 remaining = 0;
    if (qMulOverflow(expiresAtSeconds, second, &expiresAt) ||
        qSubOverflow(expiresAt, nowMicroseconds, &remaining))
        return farthest;
    return remaining;
}

} // namespace

PermissionTileDisplay PermissionTileDisplay::of(const TimedPermission& permission,
                                                qint64 nowMicroseconds) {
    if (permission.isPermanent()) {
        if (permission.name().toUpper().contains(QStringLiteral("VIP")))
            return {QStringLiteral("ถาวร"), {}, QStringLiteral("star"), amber};
        return {QStringLiteral("ถาวร"), {}, QStringLiteral("verified_user"), blue};
    }

    const qint64 remaining =
        remainingMicroseconds(permission.expiresAtTimestamp(), nowMicroseconds);
    if (remaining < 0)
        return {QStringLiteral("หมดอายุแล้ว"), QStringLiteral("หมดอายุเมื่อ ") + permission.expiresAt(),
                QStringLiteral("cancel"), red};

    const qint64 days = remaining / day;
    const qint64 wholeHours = remaining / hour;
    const qint64 wholeMinutes = remaining / minute;
    const qint64 hours = wholeHours - 24 * days;
    const qint64 minutes = wholeMinutes - 60 * wholeHours;
    const qint64 seconds = remaining / second - 60 * wholeMinutes;
    const QString status = days >= 1 ? QStringLiteral("เหลือ %1 วัน %2 ชม.").arg(days).arg(hours)
                                     : QStringLiteral("เหลือ %1:%2:%3")
                                           .arg(hours)
                                           .arg(minutes, 2, 10, QLatin1Char('0'))
                                           .arg(seconds, 2, 10, QLatin1Char('0'));
    return {status, QStringLiteral("หมดอายุ: ") + permission.expiresAt(), QStringLiteral("timer"),
            amber};
}
