/*
 * Checks the grid background in two ways: the geometry is computed from a size alone and compared
 * line by line, and one small picture is painted and its pixels are read. The geometry tests need
 * no painter object, because SciFiGridPainter::geometry is static. The painting test compares the
 * opacity of neighbouring pixels and not exact colours, so it does not depend on how the glow is
 * blended.
 */
#include "sci_fi_grid_painter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

class SciFiGridPainterTest : public QObject {
    Q_OBJECT

private slots:
    void linesFallOnEveryMultipleOf28BelowTheSize_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("horizontal");
        QTest::newRow("0 x 0") << QSizeF(0, 0) << 0 << 0;
        // A line at the size itself is not drawn: 28 is not below 28, so just the line at 0
        // remains.
        QTest::newRow("28 x 28") << QSizeF(28, 28) << 1 << 1;
        // Half a point more lets the line at 28 in, while 56 gives lines at 0 and 28.
        QTest::newRow("28.5 x 56") << QSizeF(28.5, 56) << 2 << 2;
        // The last lines are at 17 * 28 = 476 and 21 * 28 = 588, which makes 18 and 22 with the
        // ones at 0.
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
        // 0.85 of the shorter side, here the width: 0.85 * 500 = 425.
        QCOMPARE(grid.glowRadius, 425.0);
        QCOMPARE(SciFiGridGeometry::lineColour.name(), QString("#0284c7"));
        // The alpha is rounded to eight bits: 12.75 becomes 13 here, and 10.2 becomes 10 for the
        // inner glow.
        QCOMPARE(SciFiGridGeometry::lineColour.alpha(), qRound(0.05 * 255));
        QCOMPARE(SciFiGridGeometry::glowInner.alpha(), qRound(0.04 * 255));
        QCOMPARE(SciFiGridGeometry::glowOuter.name(), QString("#3b82f6"));
        // The outer colour keeps its hue but is fully transparent, so the glow fades out without
        // an edge.
        QCOMPARE(SciFiGridGeometry::glowOuter.alpha(), 0);
    }

    void paintingPutsTheLinesOnTheLeftAndTopEdges() {
        SciFiGridPainter painter;
        // At 56 x 56 the lines are at 0 and 28 in both directions, and 10 and 40 lie between them.
        painter.setSize(QSizeF(56, 56));
        QImage image(56, 56, QImage::Format_ARGB32_Premultiplied);
        // The image starts fully transparent, so the alpha read below comes from the painter
        // alone.
        image.fill(Qt::transparent);
        QPainter onImage(&image);
        painter.paint(&onImage);
        // Painting must be finished before the image's pixels are read.
        onImage.end();
        // On a grid line the stroke adds to the glow; between lines only the glow is there.
        QVERIFY(qAlpha(image.pixel(0, 10)) > qAlpha(image.pixel(10, 10)));
        QVERIFY(qAlpha(image.pixel(10, 28)) > qAlpha(image.pixel(10, 10)));
        QVERIFY(qAlpha(image.pixel(28, 40)) > qAlpha(image.pixel(40, 40)));
    }
};

QTEST_MAIN(SciFiGridPainterTest)
#include "sci_fi_grid_painter_test.moc"
