/*
 * Checks a background grid with a soft glow at three levels: the computed geometry, the glow
 * picture, and pixels grabbed from a real window. The first two need only a size, while the last
 * puts the painter in a window and compares how strongly points are tinted.
 */
#include "sci_fi_grid_painter.h"

#include <QImage>
#include <QQuickWindow>
#include <QTest>

class SciFiGridPainterTest : public QObject {
    Q_OBJECT

private slots:
    // A line at exactly the far edge is left out: 28 gives one line, at 0, while 28.5 gives two,
    // at 0 and 28. For 500 x 600 the last lines are at 17 x 28 = 476 and 21 x 28 = 588.
    void linesFallOnEveryMultipleOf28BelowTheSize_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("horizontal");
        QTest::newRow("0 x 0") << QSizeF(0, 0) << 0 << 0;
        QTest::newRow("28 x 28") << QSizeF(28, 28) << 1 << 1;
        QTest::newRow("28.5 x 56") << QSizeF(28.5, 56) << 2 << 2;
        QTest::newRow("the window, 500 x 600") << QSizeF(500, 600) << 18 << 22;
    }
    void linesFallOnEveryMultipleOf28BelowTheSize() {
        QFETCH(QSizeF, size);
        QFETCH(int, vertical);
        QFETCH(int, horizontal);
        const SciFiGridGeometry grid = SciFiGridPainter::geometry(size);
        QCOMPARE(grid.verticalLines.size(), vertical);
        QCOMPARE(grid.horizontalLines.size(), horizontal);
        for (int i = 0; i < vertical; ++i)
            QCOMPARE(grid.verticalLines[i], QLineF(28.0 * i, 0, 28.0 * i, size.height()));
        for (int i = 0; i < horizontal; ++i)
            QCOMPARE(grid.horizontalLines[i], QLineF(0, 28.0 * i, size.width(), 28.0 * i));
    }

    void theGlowIsCentredAndReachesOnePointEightFiveOfTheShorterSide() {
        const SciFiGridGeometry grid = SciFiGridPainter::geometry(QSizeF(500, 600));
        QCOMPARE(grid.glowRect, QRectF(0, 0, 500, 600));
        QCOMPARE(grid.glowCentre, QPointF(250, 300));
        // 0.85 x 500 = 425, the width being the shorter side here.
        QCOMPARE(grid.glowRadius, 425.0);
        QCOMPARE(SciFiGridGeometry::lineColor.name(), QString("#0284c7"));
        QCOMPARE(SciFiGridGeometry::lineColor.alpha(), qRound(0.05 * 255));
        QCOMPARE(SciFiGridGeometry::glowInner.alpha(), qRound(0.04 * 255));
        QCOMPARE(SciFiGridGeometry::glowOuter.name(), QString("#3b82f6"));
        QCOMPARE(SciFiGridGeometry::glowOuter.alpha(), 0);
    }

    void theGlowPictureIsAnEighthOfTheSizeAndFadesFromTheCentre() {
        const QImage glow = SciFiGridPainter::glowImage(QSizeF(500, 600));
        // 500 / 8 = 62.5 becomes 63 pixels, and 600 / 8 is 75 exactly.
        QCOMPARE(glow.size(), QSize(63, 75));
        // Pixel (31, 37) is the exact middle of a 63 x 75 picture, so it carries the full inner
        // alpha.
        const int centre = qAlpha(glow.pixel(31, 37));
        QCOMPARE(centre, qRound(0.04 * 255));
        QVERIFY(qAlpha(glow.pixel(10, 37)) < centre);
        QVERIFY(qAlpha(glow.pixel(0, 0)) < qAlpha(glow.pixel(10, 37)));
        // An empty size gives a null image rather than a picture without content.
        QVERIFY(SciFiGridPainter::glowImage(QSizeF(0, 0)).isNull());
    }

    void theWindowShowsTheLinesOnTheLeftAndTopEdges() {
        QQuickWindow window;
        window.setColor(Qt::white);
        window.resize(56, 56);
        SciFiGridPainter grid(window.contentItem());
        grid.setSize(QSizeF(56, 56));
        window.show();
        // The window has to be exposed before it is grabbed, or there may be nothing rendered to
        // read.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage image = window.grabWindow();
        // A line tints the white towards its blue; between lines only the faint glow is there.
        const auto tint = [&image](int x, int y) { return 255 - qRed(image.pixel(x, y)); };
        // Lines in a 56 x 56 window lie at 0 and 28. Each check compares a point on a line with
        // one between lines.
        QVERIFY(tint(0, 10) > tint(10, 10));
        QVERIFY(tint(10, 28) > tint(10, 10));
        QVERIFY(tint(28, 40) > tint(40, 40));
        QVERIFY(tint(10, 10) > 0);
    }
};

// A window needs a GUI application, so this test cannot use the guiless main.
QTEST_MAIN(SciFiGridPainterTest)
#include "sci_fi_grid_painter_test.moc"
