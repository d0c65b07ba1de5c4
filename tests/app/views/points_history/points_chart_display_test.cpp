/*
 * Checks the chart's arithmetic and texts without a window: JSON entries become list rows, and the
 * rows become either points or the four scale texts. Each point's x runs from 0 for the oldest
 * entry to 1 for the newest, and its y from 0 for the lowest balance to 1 for the highest. Input
 * is newest first throughout, so both results depend on the order being reversed.
 */
#include "views/points_history/points_chart_display.h"

#include <QTest>

// Lets QTest::addColumn() and QFETCH carry a list of points as a column type.
Q_DECLARE_METATYPE(QList<PointsChartPoint>)

namespace {

PointsChartPoint point(qreal x, qreal y, bool gain) {
    PointsChartPoint chartPoint;
    chartPoint.x = x;
    chartPoint.y = y;
    chartPoint.gain = gain;
    return chartPoint;
}

// Writes the points out for the failure message, as in "(0, 0, gain) (1, 0.5, loss)".
QString describe(const QList<PointsChartPoint>& points) {
    QStringList parts;
    for (const PointsChartPoint& p : points)
        parts << QStringLiteral("(%1, %2, %3)").arg(p.x).arg(p.y).arg(p.gain ? "gain" : "loss");
    return parts.join(' ');
}

// Keeps the order of the JSON array and passes on elements that are not objects, such as the bare
// 7 in one row below.
QList<PointsHistoryRowDisplay> rowsOf(const QByteArray& entries) {
    QList<PointsHistoryRowDisplay> rows;
    for (const Json& entry : Json::parse(entries.toStdString()))
        rows.append(PointsHistoryRowDisplay::from(entry));
    return rows;
}

} // namespace

// The balance chart's points from the entries the sheet lists (newest first).
class PointsChartDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void entriesBecomePoints_data() {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QList<PointsChartPoint>>("points");
        QTest::newRow("none") << QByteArray("[]") << QList<PointsChartPoint>{};
        // One entry spans neither time nor balance, so both fractions fall back to the middle.
        QTest::newRow("one: a single dot in the middle")
            << QByteArray(R"([{"points_added":1500,"total_points":14000}])")
            << QList<PointsChartPoint>{point(0.5, 0.5, true)};
        // Oldest first the balances are 1000, 2000 and 1500. The last one gives y = (1500 - 1000)
        // / (2000 - 1000) = 0.5, and x = 2 / 2 = 1.
        QTest::newRow("newest first, drawn oldest first")
            << QByteArray(R"([{"points_added":-500,"total_points":1500},
                              {"points_added":1000,"total_points":2000},
                              {"points_added":1000,"total_points":1000}])")
            << QList<PointsChartPoint>{point(0, 0, true), point(0.5, 1, true),
                                       point(1, 0.5, false)};
        // Highest equals lowest here, so dividing by their difference would be a division by zero.
        // An addition of 0 counts as a gain.
        QTest::newRow("a level balance sits in the middle")
            << QByteArray(R"([{"points_added":0,"total_points":700},
                              {"points_added":0,"total_points":700}])")
            << QList<PointsChartPoint>{point(0, 0.5, true), point(1, 0.5, true)};
        // The bottom of the plot is the lowest balance, -200, not zero.
        QTest::newRow("below zero")
            << QByteArray(R"([{"points_added":-1500,"total_points":-200},
                              {"points_added":1500,"total_points":1300}])")
            << QList<PointsChartPoint>{point(0, 1, true), point(1, 0, false)};
        // The 7 is the older entry, so it comes first, with balance 0 and an addition of 0.
        QTest::newRow("an entry without numbers counts as zero, as the list shows it")
            << QByteArray(R"([{"points_added":400,"total_points":400}, 7])")
            << QList<PointsChartPoint>{point(0, 0, true), point(1, 1, true)};
        // The two balances lie 2^64 - 1 apart, which does not fit a signed 64-bit integer, so
        // subtracting them as such would overflow.
        QTest::newRow("the widest balances")
            << QByteArray(R"([{"points_added":1,"total_points":9223372036854775807},
                              {"points_added":-1,"total_points":-9223372036854775808}])")
            << QList<PointsChartPoint>{point(0, 0, false), point(1, 1, true)};
    }
    void entriesBecomePoints() {
        QFETCH(QByteArray, entries);
        QFETCH(QList<PointsChartPoint>, points);
        const QList<PointsChartPoint> drawn = PointsChartDisplay::points(rowsOf(entries));
        // 0, 0.5 and 1 are exact in binary, so no tolerance is needed.
        QVERIFY2(drawn == points, qPrintable(describe(drawn) + " instead of " + describe(points)));
    }

    void theScaleNamesTheExtremesAndTheDates_data() {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QStringList>("scale");
        QTest::newRow("none") << QByteArray("[]") << QStringList{"", "", "", ""};
        // The highest balance is in the middle entry, while the dates come from the two ends of
        // the list. The times carry no zone and have to keep their day wherever the test runs.
        QTest::newRow("newest first: the first date is the last listed")
            << QByteArray(R"([{"points_added":-1500,"total_points":-200,
                               "createdAt":"2026-03-05 00:30:00"},
                              {"points_added":1500,"total_points":12500,
                               "createdAt":"2026-03-04 18:00:00"},
                              {"points_added":1500,"total_points":1300,
                               "createdAt":"2026-03-01 08:00:00"}])")
            << QStringList{"12,500", "-200", "01/03/2026", "05/03/2026"};
        // With one entry the lowest value and last date would repeat the others, so they stay
        // empty.
        QTest::newRow("a lone entry: one value and one date")
            << QByteArray(R"([{"points_added":6,"total_points":12506,
                               "createdAt":"2026-03-05 00:30:00"}])")
            << QStringList{"12,506", "", "05/03/2026", ""};
        // The newest entry's unreadable date is passed through as written; the oldest has none, so
        // the first date is empty.
        QTest::newRow("a date that does not read, as listed")
            << QByteArray(R"([{"points_added":6,"total_points":6,"createdAt":"เมื่อวาน"},
                              {"points_added":0,"total_points":0}])")
            << QStringList{"6", "0", "", "เมื่อวาน"};
    }
    void theScaleNamesTheExtremesAndTheDates() {
        QFETCH(QByteArray, entries);
        QFETCH(QStringList, scale);
        const PointsChartScale drawn = PointsChartDisplay::scale(rowsOf(entries));
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE((QStringList{drawn.highestText, drawn.lowestText, drawn.firstDateText,
                              drawn.lastDateText}),
                 scale);
    }
};

QTEST_GUILESS_MAIN(PointsChartDisplayTest)
#include "points_chart_display_test.moc"
