/*
 * Turns the service's date text into a local QDateTime in three steps: one pattern fixes the
 * shape, QDate and QTime check the ranges, and a zone, if written, is applied before converting to
 * local time. `tryParse` runs the same path and turns its DecodeError into none.
 */
#include "service_date_time.h"

#include "platform/failure.h"

#include <QRegularExpression>
#include <QTimeZone>

QDateTime ServiceDateTime::parse(const QString& text) {
    // The zone group is nested in the time group, so a date alone cannot carry a zone.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"                       // date
                       R"((?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)" // time, fraction
                       R"(\s?(?:([Zz])|([+-])(\d\d)(?::?(\d\d))?)?)?$)"));        // zone
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    const auto invalid = [&] {
        return DecodeError(QStringLiteral("FormatException: Invalid date format: ") + text);
    };
    if (!m.hasMatch())
        throw invalid();

    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Padded and cut to milliseconds, not rounded: "5" becomes 500, "123456" becomes 123. Groups
    // that did not match read as 0, so a date alone means midnight.
    const QString fraction = (m.captured(7) + QStringLiteral("000")).left(3);
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     fraction.toInt());
    // The pattern checks digits only; month 13 or hour 24 is refused here.
    if (!date.isValid() || !time.isValid())
        throw invalid();

    if (!m.captured(8).isEmpty())
        return QDateTime(date, time, QTimeZone::utc()).toLocalTime();
    if (!m.captured(9).isEmpty()) {
        const int sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
        // Seconds east of UTC: "-05:30" gives -(18000 + 1800) = -19800.
        const int offset = sign * (m.captured(10).toInt() * 3600 + m.captured(11).toInt() * 60);
        return QDateTime(date, time, QTimeZone(offset)).toLocalTime();
    }
    return QDateTime(date, time);
}

std::optional<QDateTime> ServiceDateTime::tryParse(const QString& text) {
    try {
        return parse(text);
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}
