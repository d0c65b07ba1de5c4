#include "card_format.h"

#include "failure.h"
#include "service_date_time.h"

#include <QLocale>

using namespace std::chrono;

namespace {

QString twoDigits(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString formatWholeSeconds(std::chrono::seconds duration) {
    const qint64 wholeSeconds = duration.count();
    const qint64 wholeMinutes = wholeSeconds / 60;
    const qint64 hours = wholeMinutes / 60;
    return QStringLiteral("%1:%2:%3")
        .arg(twoDigits(hours), twoDigits(wholeMinutes - 60 * hours),
             twoDigits(wholeSeconds - 60 * wholeMinutes));
}

} // namespace

QString CardFormat::_formatDuration(microseconds duration) {
    if (duration < 0us)
        return QStringLiteral("00:00:00");
    return formatWholeSeconds(duration_cast<std::chrono::seconds>(duration));
}

QString CardFormat::_formatDuration(milliseconds duration) {
    // Not through microseconds: a span of a few hundred thousand years would not fit them.
    if (duration < 0ms)
        return QStringLiteral("00:00:00");
    return formatWholeSeconds(duration_cast<std::chrono::seconds>(duration));
}

QString CardFormat::_formatPlayTimeSummary(qint64 seconds) {
    if (seconds < 1)
        return QStringLiteral("0 นาที");
    const qint64 days = seconds / 86400;
    const qint64 hours = seconds % 86400 / 3600;
    const qint64 minutes = seconds % 3600 / 60;
    const qint64 secs = seconds % 60;
    if (days > 0)
        return QStringLiteral("%1ว %2ชม %3น").arg(days).arg(hours).arg(minutes);
    if (hours > 0) {
        if (minutes == 0)
            return QStringLiteral("%1 ชม.").arg(hours);
        return QStringLiteral("%1 ชม. %2 น.").arg(hours).arg(minutes);
    }
    if (minutes == 0)
        return QStringLiteral("%1 วินาที").arg(secs);
    return QStringLiteral("%1 น. %2 วิ.").arg(minutes).arg(secs);
}

QString CardFormat::groupThousands(qint64 value) {
    // The C locale groups with a comma once grouping is switched on; it is the same everywhere.
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(value);
}

QString CardFormat::clockTime(const QDateTime& dateTime) {
    return QLocale::c().toString(dateTime, QStringLiteral("HH:mm:ss"));
}

QString CardFormat::_formatDateTime(const QString& text) {
    if (text.isEmpty())
        return {};
    try {
        return QLocale::c().toString(ServiceDateTime::parse(text),
                                     QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    } catch (const DecodeError&) {
        return text;
    }
}
