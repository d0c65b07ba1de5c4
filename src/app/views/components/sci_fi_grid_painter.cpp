/*
 * Draws a line grid with a soft radial glow through the scene graph. A size change calls update,
 * after which Qt asks updatePaintNode for a node tree; it takes the lines from geometry and the
 * glow from glowImage, which itself calls geometry, so both layers share the same measurements.
 * The tree is built anew each time.
 */
#include "sci_fi_grid_painter.h"

#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <algorithm>
#include <cmath>

namespace {
QColor withAlpha(const char* rgb, qreal alpha) {
    QColor color(QString::fromLatin1(rgb));
    color.setAlphaF(float(alpha));
    return color;
}

QSGRectangleNode* lineNode(QQuickWindow* window, const QRectF& rect) {
    QSGRectangleNode* node = window->createRectangleNode();
    node->setColor(SciFiGridGeometry::lineColor);
    node->setRect(rect);
    return node;
}
} // namespace

const QColor SciFiGridGeometry::lineColor = withAlpha("#0284C7", 0.05);
const QColor SciFiGridGeometry::glowInner = withAlpha("#0284C7", 0.04);
const QColor SciFiGridGeometry::glowOuter = withAlpha("#3B82F6", 0.0);

SciFiGridPainter::SciFiGridPainter(QQuickItem* parent)
    : QQuickItem(parent) {
    // Qt calls updatePaintNode only for items with this flag.
    setFlag(ItemHasContents);
}

SciFiGridGeometry SciFiGridPainter::geometry(const QSizeF& size) {
    const qreal w = size.width();
    const qreal h = size.height();
    SciFiGridGeometry result;
    // Lines start at 0 and stop short of the far edge: with a spacing of 40, a width of 120 has
    // lines at 0, 40 and 80.
    for (qreal x = 0; x < w; x += SciFiGridGeometry::spacing)
        result.verticalLines.append(QLineF(x, 0, x, h));
    for (qreal y = 0; y < h; y += SciFiGridGeometry::spacing)
        result.horizontalLines.append(QLineF(0, y, w, y));
    result.glowRect = QRectF(0, 0, w, h);
    result.glowCentre = QPointF(w / 2, h / 2);
    // Measured by the shorter side: 400 by 200 gives a radius of 170, so the glow ends before the
    // left and right edges.
    result.glowRadius = 0.85 * std::min(w, h);
    return result;
}

QImage SciFiGridPainter::glowImage(const QSizeF& size) {
    const SciFiGridGeometry grid = geometry(size);
    constexpr int scale = SciFiGridGeometry::glowScale;
    QImage image(int(std::ceil(size.width() / scale)), int(std::ceil(size.height() / scale)),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || grid.glowRadius <= 0)
        return {};
    // A new QImage holds undefined pixels, and the glow is blended over whatever is there.
    image.fill(Qt::transparent);
    QRadialGradient glow(grid.glowCentre, grid.glowRadius);
    glow.setColorAt(0, SciFiGridGeometry::glowInner);
    glow.setColorAt(1, SciFiGridGeometry::glowOuter);
    glow.setSpread(QGradient::PadSpread);
    QPainter painter(&image);
    // Lets the gradient and the rectangle stay in item coordinates while the image is smaller by
    // glowScale.
    painter.scale(1.0 / scale, 1.0 / scale);
    painter.fillRect(grid.glowRect, glow);
    return image;
}

void SciFiGridPainter::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* SciFiGridPainter::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
    // Deleting the old root also deletes the line and glow nodes under it.
    delete oldNode;
    const QSizeF area = size();
    const QImage glow = glowImage(area);
    // An item without area gets no node at all, so the lines are left out along with the glow.
    if (glow.isNull())
        return nullptr;

    // Lines first and the glow over them, in the order the grid has always been drawn.
    auto* root = new QSGNode;
    const SciFiGridGeometry grid = geometry(area);
    constexpr qreal width = SciFiGridGeometry::lineWidth;
    for (const QLineF& line : grid.verticalLines)
        root->appendChildNode(lineNode(window(), QRectF(line.x1(), 0, width, line.y2())));
    for (const QLineF& line : grid.horizontalLines)
        root->appendChildNode(lineNode(window(), QRectF(0, line.y1(), line.x2(), width)));

    QSGImageNode* glowNode = window()->createImageNode();
    glowNode->setTexture(window()->createTextureFromImage(glow));
    // Has the node delete its texture; otherwise each rebuild would leave one behind.
    glowNode->setOwnsTexture(true);
    glowNode->setFiltering(QSGTexture::Linear);
    glowNode->setRect(grid.glowRect);
    constexpr int scale = SciFiGridGeometry::glowScale;
    // The image size was rounded up, so the source is the exact part: at a scale of 4, a width of
    // 402 makes 101 pixels, of which 100.5 are shown. Taking the whole image would squeeze the
    // glow slightly.
    glowNode->setSourceRect(QRectF(0, 0, area.width() / scale, area.height() / scale));
    root->appendChildNode(glowNode);
    return root;
}
