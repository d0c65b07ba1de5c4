#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>

// The card's text formats for times, spans and numbers. Digits are always Western.
class CardFormat {
public:
    // "HH:mm:ss" with unlimited hours ("100:00:00"); a negative span reads "00:00:00".
    static QString _formatDuration(std::chrono::microseconds duration);
    // The same for a span in milliseconds, as date-times measure them: none is too long.
    static QString _formatDuration(std::chrono::milliseconds duration);
    // A play time in its largest units: "1ว 2ชม 3น", "1 ชม. 10 น.", "1 น. 1 วิ.", "59 วินาที".
    static QString _formatPlayTimeSummary(qint64 seconds);
    // An integer with a comma between groups of three digits: "-1,234,567".
    static QString groupThousands(qint64 value);
    // The wall-clock time of `dateTime` in its own zone: "08:05:09".
    static QString clockTime(const QDateTime& dateTime);
    // A service date-time as local "dd/MM/yyyy HH:mm:ss"; empty stays empty, and a text that is
    // not a date-time is shown unchanged.
    static QString _formatDateTime(const QString& text);
};
