/*
 * Turns one JSON history entry into the texts, colour and numbers of a row; number() and text()
 * supply the defaults, so an incomplete entry still makes a row.
 */
#include "points_history_row_display.h"

#include "helpers/card_format.h"
#include "session/json_reading.h"

namespace {

qint64 number(const Json& entry, const char* key) {
    const Json* value = JsonReading::member(entry, key);
    return value ? JsonReading::truncatedNumber(*value).value_or(0) : 0;
}

QString text(const Json& entry, const char* key, const QString& fallback) {
    const Json* value = JsonReading::member(entry, key);
    // The type is checked first because get<std::string>() throws on a value that is not a string,
    // JSON null included.
    if (!value || !value->is_string())
        return fallback;
    return QString::fromStdString(value->get<std::string>());
}

} // namespace

PointsHistoryRowDisplay PointsHistoryRowDisplay::from(const Json& entry) {
    const qint64 points = number(entry, "points_added");
    const qint64 total = number(entry, "total_points");
    // An entry without `points_added` reads as 0 and shows as "+0" in the gain colour.
    const bool gain = points >= 0;
    // The grouped text of a negative number already starts with its minus sign.
    return {(gain ? QStringLiteral("+") : QString()) + CardFormat::groupThousands(points),
            gain ? gainColor : lossColor,
            text(entry, "reason", QStringLiteral("สะสมแต้มการ์ดออนไลน์")),
            CardFormat::formatDateTime(text(entry, "createdAt", QString())),
            CardFormat::groupThousands(total),
            points,
            total};
}
