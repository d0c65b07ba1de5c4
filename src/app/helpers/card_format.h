#pragma once

#include "short_text.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

// The card's text formats for times, spans and numbers. Digits are always Western.
class CardFormat {
public:
    // "HH:mm:ss" with unlimited hours ("100:00:00"); a negative span reads "00:00:00".
    static QString formatDuration(std::chrono::microseconds duration);
    // The same for a span in milliseconds, as date-times measure them: none is too long.
    static QString formatDuration(std::chrono::milliseconds duration);
    // A play time in its largest units: "1ว 2ชม 3น", "1 ชม. 10 น.", "1 น. 1 วิ.", "59 วินาที".
    static QString formatPlayTimeSummary(qint64 seconds);
    // The same two formats written onto `text`, for the texts a clock makes again every second.
    static void appendDuration(ShortText& text, std::chrono::milliseconds duration);
    static void appendPlayTimeSummary(ShortText& text, qint64 seconds);
    // An integer with a comma between groups of three digits: "-1,234,567".
    static QString groupThousands(qint64 value);
    // The wall-clock time of `dateTime` in its own zone: "08:05:09".
    static QString clockTime(const QDateTime& dateTime);
    // A service date-time as local "dd/MM/yyyy HH:mm:ss"; empty stays empty, and a text that is
    // not a date-time is shown unchanged.
    static QString formatDateTime(const QString& text);
    // The map name as the member sees it: one trailing "_WP" or "_P" (any case) removed.
    static QString formatMapName(const std::optional<QString>& name);
};
