/*
 * Works out what a rank tile shows at one moment: permanent, expired or counting down. The time
 * left comes from a single helper in microseconds, so the check for counting, the countdown text
 * and the wait until its next change agree for the same moment. The last two expect a rank for
 * which isCounting holds, as they do not handle a negative time left.
 */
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
        // Upper-casing first lets the match ignore case, and the letters may stand anywhere in the
        // name.
        if (permission.name().toUpper().contains(QStringLiteral("VIP")))
            return {QStringLiteral("ถาวร"), {}, QStringLiteral("star"), amber};
        return {QStringLiteral("ถาวร"), {}, QStringLiteral("verified_user"), blue};
    }

    if (!isCounting(permission, nowMicroseconds))
        return {QStringLiteral("หมดอายุแล้ว"), QStringLiteral("หมดอายุเมื่อ ") + permission.expiresAt(),
                QStringLiteral("cancel"), red};

    ShortText status;
    writeCountdown(status, permission, nowMicroseconds);
    return {status.toString(), QStringLiteral("หมดอายุ: ") + permission.expiresAt(),
            QStringLiteral("timer"), amber};
}

bool PermissionTileDisplay::isCounting(const TimedPermission& permission, qint64 nowMicroseconds) {
    // Zero still counts: at the exact moment of expiry the countdown shows its last second, and
    // one microsecond later the rank is expired.
    return !permission.isPermanent() &&
           remainingMicroseconds(permission.expiresAtTimestamp(), nowMicroseconds) >= 0;
}

void PermissionTileDisplay::writeCountdown(ShortText& text, const TimedPermission& permission,
                                           qint64 nowMicroseconds) {
    const qint64 remaining =
        remainingMicroseconds(permission.expiresAtTimestamp(), nowMicroseconds);
    // With 90,061 seconds left, days is 1 and wholeHours 25, so hours is 1 and the line stops
    // there. With 3,725 seconds left, wholeMinutes is 62, which gives 1 hour, 2 minutes and 5
    // seconds.
    const qint64 days = remaining / day;
    const qint64 wholeHours = remaining / hour;
    const qint64 wholeMinutes = remaining / minute;
    const qint64 hours = wholeHours - 24 * days;
    const qint64 minutes = wholeMinutes - 60 * wholeHours;
    const qint64 seconds = remaining / second - 60 * wholeMinutes;
    text << u"เหลือ ";
    if (days >= 1) {
        text.appendNumber(days) << u" วัน ";
        text.appendNumber(hours) << u" ชม.";
        return;
    }
    text.appendNumber(hours) << QChar(u':');
    text.appendNumber(minutes, 2) << QChar(u':');
    text.appendNumber(seconds, 2);
}

qint64 PermissionTileDisplay::microsecondsUnchanged(const TimedPermission& permission,
                                                    qint64 nowMicroseconds) {
    const qint64 remaining =
        remainingMicroseconds(permission.expiresAtTimestamp(), nowMicroseconds);
    // The line shows whole units of this size, so it moves once the rest has gone below the
    // last whole one.
    const qint64 unit = remaining >= day ? hour : second;
    // With 2.5 seconds left the rest is 500,000: after that wait exactly 2 seconds remain and the
    // line still says 2, so one more microsecond is needed to reach 1.
    return remaining % unit + 1;
}
