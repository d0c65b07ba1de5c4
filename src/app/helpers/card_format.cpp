/*
 * Turns spans, play times, numbers, date-times and map names into display text. The append
 * functions write onto a caller's ShortText, and the QString versions wrap them, so both give the
 * same result. Dates and numbers go through the C locale, which keeps them independent of the
 * device's settings.
 */
#include "card_format.h"

#include "platform/failure.h"
#include "session/service_date_time.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

using namespace std::chrono;

namespace {

// Each unit is what remains after the larger one is taken out: 3725 seconds are 62 whole minutes,
// so 1 hour, 2 minutes and 5 seconds, "01:02:05". Two digits are a minimum, so longer hours are
// not cut.
void appendWholeSeconds(ShortText& text, std::chrono::seconds duration) {
    const qint64 wholeSeconds = std::max<qint64>(0, duration.count());
    const qint64 wholeMinutes = wholeSeconds / 60;
    const qint64 hours = wholeMinutes / 60;
    text.appendNumber(hours, 2) << QChar(u':');
    text.appendNumber(wholeMinutes - 60 * hours, 2) << QChar(u':');
    text.appendNumber(wholeSeconds - 60 * wholeMinutes, 2);
}

} // namespace

QString CardFormat::formatDuration(microseconds duration) {
    ShortText text;
    // The cast drops the fraction: 1,999,999 microseconds read "00:00:01".
    appendWholeSeconds(text, duration_cast<std::chrono::seconds>(duration));
    return text.toString();
}

QString CardFormat::formatDuration(milliseconds duration) {
    ShortText text;
    appendDuration(text, duration);
    return text.toString();
}

void CardFormat::appendDuration(ShortText& text, milliseconds duration) {
    // Not through microseconds: a span of a few hundred thousand years would not fit them.
    appendWholeSeconds(text, duration_cast<std::chrono::seconds>(duration));
}

QString CardFormat::formatPlayTimeSummary(qint64 seconds) {
    ShortText text;
    appendPlayTimeSummary(text, seconds);
    return text.toString();
}

void CardFormat::appendPlayTimeSummary(ShortText& text, qint64 seconds) {
    if (seconds < 1) {
        text << u"0 นาที";
        return;
    }
    const qint64 days = seconds / 86400;
    const qint64 hours = seconds % 86400 / 3600;
    const qint64 minutes = seconds % 3600 / 60;
    const qint64 secs = seconds % 60;
    // From one day on, hours and minutes are written even when zero and seconds are dropped: 86400
    // gives "1ว 0ชม 0น".
    if (days > 0) {
        text.appendNumber(days) << u"ว ";
        text.appendNumber(hours) << u"ชม ";
        text.appendNumber(minutes) << u"น";
    } else if (hours > 0) {
        text.appendNumber(hours) << u" ชม.";
        // Whole hours stand alone, and leftover seconds are not shown: 3600 and 3659 both give "1
        // ชม.".
        if (minutes != 0) {
            text << QChar(u' ');
            text.appendNumber(minutes) << u" น.";
        }
    } else if (minutes == 0) {
        text.appendNumber(secs) << u" วินาที";
    } else {
        // Seconds stay even when zero, so 60 gives "1 น. 0 วิ.".
        text.appendNumber(minutes) << u" น. ";
        text.appendNumber(secs) << u" วิ.";
    }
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

QString CardFormat::formatDateTime(const QString& text) {
    if (text.isEmpty())
        return {};
    try {
        // Only a DecodeError falls back to the original text; another exception reaches the
        // caller.
        return QLocale::c().toString(ServiceDateTime::parse(text),
                                     QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    } catch (const DecodeError&) {
        return text;
    }
}

QString CardFormat::formatMapName(const std::optional<QString>& name) {
    if (!name || name->isEmpty())
        return {};
    // Anchored at the end, so "Map_P_WP" loses only "_WP" and becomes "Map_P". Static, so the
    // pattern is built once.
    static const QRegularExpression suffix(QStringLiteral("(_WP|_P)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return QString(*name).remove(suffix);
}
