/*
 * Computes and paints a backdrop of evenly spaced lines with a round glow over them. A new width
 * or height asks for a repaint, and paint takes the whole picture from geometry, which depends on
 * nothing but the size it is given.
 */
#include "sci_fi_grid_painter.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>

namespace {
QColor withAlpha(const char* rgb, qreal alpha) {
    QColor colour(QString::fromLatin1(rgb));
    colour.setAlphaF(float(alpha));
    return colour;
}
} // namespace

const QColor SciFiGridGeometry::lineColour = withAlpha("#0284C7", 0.05);
const QColor SciFiGridGeometry::glowInner = withAlpha("#0284C7", 0.04);
const QColor SciFiGridGeometry::glowOuter = withAlpha("#3B82F6", 0.0);

SciFiGridPainter::SciFiGridPainter(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

SciFiGridGeometry SciFiGridPainter::geometry(const QSizeF& size) {
    const qreal w = size.width();
    const qreal h = size.height();
    SciFiGridGeometry result;
    // Lines start at 0 and stop short of the far edge: a width of 56 gives lines at 0 and 28, none
    // at 56.
    for (qreal x = 0; x < w; x += SciFiGridGeometry::spacing)
        result.verticalLines.append(QLineF(x, 0, x, h));
    for (qreal y = 0; y < h; y += SciFiGridGeometry::spacing)
        result.horizontalLines.append(QLineF(0, y, w, y));
    result.glowRect = QRectF(0, 0, w, h);
    result.glowCentre = QPointF(w / 2, h / 2);
    // Taken from the shorter side: 400 x 200 gives a radius of 170, which runs past the top and
    // bottom but fades out before the left and right edges.
    result.glowRadius = 0.85 * std::min(w, h);
    return result;
}

void SciFiGridPainter::paint(QPainter* painter) {
    const SciFiGridGeometry grid = geometry(size());
    painter->setPen(QPen(SciFiGridGeometry::lineColour, SciFiGridGeometry::lineWidth));
    painter->drawLines(grid.verticalLines);
    painter->drawLines(grid.horizontalLines);

    if (grid.glowRadius <= 0)
        return;
    QRadialGradient glow(grid.glowCentre, grid.glowRadius);
    glow.setColorAt(0, SciFiGridGeometry::glowInner);
    glow.setColorAt(1, SciFiGridGeometry::glowOuter);
    // Past the radius the outer colour goes on, and with its alpha of 0 the corners show just the
    // grid.
    glow.setSpread(QGradient::PadSpread);
    painter->fillRect(grid.glowRect, glow);
}
