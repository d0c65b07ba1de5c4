/*
 * Scales the balances into the chart's unit square while reversing the list. Totals of 300, 100,
 * 200, newest first, become the points (0, 0.5), (0.5, 0) and (1, 1).
 */
#include "points_chart_display.h"

#include <algorithm>

QList<PointsChartPoint> PointsChartDisplay::points(const QList<PointsHistoryRowDisplay>& rows) {
    QList<PointsChartPoint> points;
    if (rows.isEmpty())
        return points;
    // The results are iterators into `rows`; the early return above guarantees there is an element
    // to read.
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
        // A lone entry would divide by zero here, as a level balance would in the next line.
        point.x = last == 0 ? 0.5 : qreal(i) / qreal(last);
        point.y = span == 0 ? 0.5 : (qreal(row.total) - qreal(low)) / span;
        point.gain = row.points >= 0;
        points.append(point);
    }
    return points;
}
