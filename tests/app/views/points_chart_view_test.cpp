/*
 * Checks the drawn balance chart at two levels: PointsChart.qml alone, fed with points computed
 * from JSON entries, and the chart inside the history sheet, reached by opening a card and tapping
 * its points. Both find the dots by their numbered object names and reduce their colours to a
 * short string such as "ggr". Entries are written newest first while dots are numbered oldest
 * first, so the expected strings run opposite to the JSON.
 */
#include "offscreen_view.h"
#include "support/card_session_fixture.h"
#include "views/points_history/points_chart_display.h"

#include <QColor>
#include <QTest>

namespace {

constexpr int networkWait = CardSessionFixture::networkWait;

// dotColours() compares for equality, so these have to match the chart's own colours exactly,
// alpha included.
const QColor gainColor("#059669");
const QColor lossColor("#EF4444");

// Takes the same route as the app's types, entry to row to point, then wraps each point in a
// QVariant so that the list can be set as the chart's `points` property.
QVariantList chartValues(const QByteArray& entries) {
    QList<PointsHistoryRowDisplay> rows;
    for (const Json& entry : Json::parse(entries.toStdString()))
        rows.append(PointsHistoryRowDisplay::from(entry));
    QVariantList values;
    for (const PointsChartPoint& point : PointsChartDisplay::points(rows))
        values.append(QVariant::fromValue(point));
    return values;
}

// Starts at the window's content item rather than the view's root, so that items in the popup
// overlay are reached as well. value(0) turns an unknown name into null instead of an index out of
// range.
QQuickItem* find(OffscreenView& view, const QString& name) {
    return itemsNamed(view.window().contentItem(), name).value(0);
}

// Unlike OffscreenView::click(), this looks the item up through find(), so it can also hit what
// lies in the overlay. It returns false without clicking when the item is missing or hidden.
bool click(OffscreenView& view, const QString& name) {
    QQuickItem* target = find(view, name);
    if (!target || !target->isVisible())
        return false;
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(&view.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

// "g" for a green dot, "r" for a red one, in the order of the chart's points.
QString dotColours(OffscreenView& view, int count) {
    QString colours;
    for (int i = 0; i < count; ++i) {
        QQuickItem* dot = find(view, "chartDot" + QString::number(i));
        // A missing dot leaves an invalid colour, which equals neither constant and so shows as
        // "?" in the failed comparison rather than crashing.
        const QColor colour = dot ? dot->property("color").value<QColor>() : QColor();
        colours += colour == gainColor ? 'g' : colour == lossColor ? 'r' : '?';
    }
    return colours;
}

} // namespace

// The points history's balance chart: drawn offscreen on its own from the chart's points, and in
// the sheet from the entries the card API gives.
class PointsChartViewTest : public QObject {
    Q_OBJECT

    CardSessionFixture m_card;

private slots:
    void initTestCase() {
        QVERIFY2(m_card.startService(), qPrintable(m_card.service->errorText()));
    }

    // Runs before every data row, so a change one row makes to the record does not carry over to
    // the next.
    void init() {
        m_card.setUp();
        m_card.record = {{"TimedPermissions", Json::array()},
                         {"ArkShopPoints", {{"Points", 12500}}},
                         {"IsOnline", false}};
    }

    void cleanup() { m_card.tearDown(); }

    // The colour string also sets the expected number of dots. In the last row the additions are
    // -500, 1000, 1000 from newest to oldest, which reads "ggr" from the left.
    void aDotForEachEntryAndALineBetweenThem_data() {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QString>("colours");
        QTest::newRow("none") << QByteArray("[]") << "";
        QTest::newRow("one") << QByteArray(R"([{"points_added":-5,"total_points":10}])") << "r";
        QTest::newRow("three, newest first")
            << QByteArray(R"([{"points_added":-500,"total_points":1500},
                              {"points_added":1000,"total_points":2000},
                              {"points_added":1000,"total_points":1000}])")
            << "ggr";
    }
    void aDotForEachEntryAndALineBetweenThem() {
        QFETCH(QByteArray, entries);
        QFETCH(QString, colours);
        const QVariantList points = chartValues(entries);
        // The path has no "qrc:" prefix, so it is resolved as one of the app's own views; no card
        // is opened here.
        OffscreenView view("PointsHistory/PointsChart.qml", {{"points", points}});
        QVERIFY(view.root());
        QCOMPARE(dotColours(view, colours.size()), colours);
        // The number after the last dot must be unused: "ggr" allows chartDot0 to chartDot2 and no
        // chartDot3.
        QVERIFY(!find(view, "chartDot" + QString::number(colours.size())));
        // A line needs two points. With fewer the item still has to exist, but hidden.
        QCOMPARE(find(view, "chartLine")->isVisible(), colours.size() > 1);

        // Each dot sits on its point: the oldest at the left, the highest balance at the top.
        const auto plot = [&](const char* name) { return view.root()->property(name).toReal(); };
        for (int i = 0; i < points.size(); ++i) {
            const PointsChartPoint point = points[i].value<PointsChartPoint>();
            QQuickItem* dot = find(view, "chartDot" + QString::number(i));
            // Points are fractions of the plot, with y growing upwards while item coordinates grow
            // downwards, hence 1 - y below. Balance 1500 between 1000 and 2000, as the newest of
            // three, is (1, 0.5): right edge, half-way up.
            QCOMPARE(dot->x() + dot->width() / 2, plot("plotLeft") + point.x * plot("plotWidth"));
            QCOMPARE(dot->y() + dot->height() / 2,
                     plot("plotTop") + (1 - point.y) * plot("plotHeight"));
        }
    }

    void theSheetChartsTheEntriesItLists_data() {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QString>("colours");
        QTest::addColumn<QString>("screenshot");
        // An empty screenshot name also ends the test before the scale checks, since without
        // entries the chart is hidden.
        QTest::newRow("empty") << QByteArray("[]") << ""
                               << "";
        QTest::newRow("one entry")
            << QByteArray(
                   R"([{"points_added":1500,"total_points":14000,"createdAt":"2026-03-05 00:30:00"}])")
            << "g"
            << "points_history_chart_one";
        // The list runs newest first, the chart oldest first.
        QTest::newRow("gains and deductions")
            << QByteArray(R"([{"points_added":1500,"total_points":14000,"reason":"สะสมแต้ม",
                               "createdAt":"2026-03-05 00:30:00"},
                              {"points_added":-3000,"total_points":12500,"reason":"แลกของ"},
                              {"points_added":1500,"total_points":15500},
                              {"points_added":1500,"total_points":14000},
                              {"points_added":-1000,"total_points":12500},
                              {"points_added":1500,"total_points":13500,
                               "createdAt":"2026-02-27 09:00:00"}])")
            << "grggrg"
            << "points_history_chart";
    }
    void theSheetChartsTheEntriesItLists() {
        QFETCH(QByteArray, entries);
        QFETCH(QString, colours);
        QFETCH(QString, screenshot);
        // Scripted before the card opens, so the answer is ready whenever the sheet asks for it.
        m_card.api->reply("/ruvurav/points-history",
                          jsonReply({{"code", 200}, {"data", Json::parse(entries.toStdString())}}));
        auto screen = m_card.openCard(QString::fromUtf8("สมชาย"));
        QVERIFY(m_card.waitForCard(*screen));
        OffscreenView view("qrc:/velmora/test/FullCardOnBackdrop.qml",
                           {{"screen", QVariant::fromValue<QObject*>(screen.get())}});
        QVERIFY(click(view, "pointsStatCardTapArea"));
        QTRY_VERIFY_WITH_TIMEOUT(find(view, "pointsHistorySheetBody"), networkWait);
        // The sheet's body is awaited first because the spinner is used without a null check. Only
        // once the spinner is hidden do the chart and the empty state reflect the answer.
        QTRY_VERIFY_WITH_TIMEOUT(!find(view, "historySpinner")->isVisible(), networkWait);

        QQuickItem* chart = find(view, "historyChart");
        QVERIFY(chart);
        // Exactly one of the chart and the empty state may be visible.
        QCOMPARE(chart->isVisible(), !colours.isEmpty());
        QCOMPARE(find(view, "historyEmptyState")->isVisible(), colours.isEmpty());
        QCOMPARE(dotColours(view, colours.size()), colours);
        QVERIFY(!find(view, "chartDot" + QString::number(colours.size())));
        if (screenshot.isEmpty())
            return;
        // The scale stands beside and below the plot, not over its dots.
        QQuickItem* highest = find(view, "chartHighest");
        QQuickItem* firstDate = find(view, "chartFirstDate");
        QVERIFY(!highest->property("text").toString().isEmpty());
        QVERIFY(!firstDate->property("text").toString().isEmpty());
        const qreal plotLeft = chart->property("plotLeft").toReal();
        const qreal plotBottom =
            chart->property("plotTop").toReal() + chart->property("plotHeight").toReal();
        // The labels' own x and y are set against the chart's plot properties, so these checks
        // mean something only while both share one coordinate system.
        QVERIFY(highest->x() + highest->width() <= plotLeft);
        QVERIFY(firstDate->y() >= plotBottom);
        QVERIFY(firstDate->y() + firstDate->height() <= chart->height());
        // The chart sits above the list, once the sheet has laid out its rows.
        QQuickItem* list = find(view, "historyList");
        QTRY_VERIFY_WITH_TIMEOUT(chart->mapToScene(QPointF(0, chart->height())).y() <=
                                     list->mapToScene(QPointF(0, 0)).y(),
                                 networkWait);
        QTest::qWait(350);
        view.screenshot(screenshot);
    }
};

QTEST_MAIN(PointsChartViewTest)
#include "points_chart_view_test.moc"
