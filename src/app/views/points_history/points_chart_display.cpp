/*
 * Maps the history rows to points in the unit square and to the labels around it. Both functions
 * look for the lowest and highest total in the same way, so the labels name the balances drawn at
 * heights 0 and 1, and both take the oldest entry from the end of the list.
 */
#include "points_chart_display.h"

#include "helpers/card_format.h"

#include <algorithm>

namespace {
// "05/03/2026" of "05/03/2026 00:30:00": the chart's width has room for the day only.
QString dayOf(const QString& dateText) {
    return dateText.section(QLatin1Char(' '), 0, 0);
}
} // namespace

QList<PointsChartPoint> PointsChartDisplay::points(const QList<PointsHistoryRowDisplay>& rows) {
    QList<PointsChartPoint> points;
    if (rows.isEmpty())
        return points;
    const auto [lowest, highest] = std::ranges::minmax_element(
        rows, {}, [](const PointsHistoryRowDisplay& row) { return row.total; });
    const qint64 low = lowest->total;
    // As reals: a span of two extreme balances overflows an integer.
    const qreal span = qreal(highest->total) - qreal(low);
    const qsizetype last = rows.size() - 1;
    points.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const PointsHistoryRowDisplay& row = rows[last - i];
        PointsChartPoint point;
        // With three rows, i = 0 reads rows[2] and gets x = 0, i = 1 gets 0.5 and i = 2 reads
        // rows[0] at 1. A lone row would divide by zero.
        point.x = last == 0 ? 0.5 : qreal(i) / qreal(last);
        // Totals of 100, 150 and 300 have a span of 200, which puts 150 at 0.25.
        point.y = span == 0 ? 0.5 : (qreal(row.total) - qreal(low)) / span;
        point.gain = row.points >= 0;
        points.append(point);
    }
    return points;
}

PointsChartScale PointsChartDisplay::scale(const QList<PointsHistoryRowDisplay>& rows) {
    PointsChartScale scale;
    if (rows.isEmpty())
        return scale;
    const auto [lowest, highest] = std::ranges::minmax_element(
        rows, {}, [](const PointsHistoryRowDisplay& row) { return row.total; });
    scale.highestText = CardFormat::groupThousands(highest->total);
    if (lowest->total != highest->total)
        scale.lowestText = CardFormat::groupThousands(lowest->total);
    scale.firstDateText = dayOf(rows.last().dateText);
    if (rows.size() > 1)
        scale.lastDateText = dayOf(rows.first().dateText);
    return scale;
}
