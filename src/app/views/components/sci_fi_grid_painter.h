#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// What the backdrop's grid layer draws for an area of a given size.
struct SciFiGridGeometry {
    static constexpr qreal spacing = 28.0;
    static constexpr qreal lineWidth = 1.0;
    static const QColor lineColor;
    static const QColor glowInner;
    static const QColor glowOuter;
    // The glow changes by less than one colour step over this many pixels, so its picture is
    // kept this many times smaller and stretched back when drawn.
    static constexpr int glowScale = 8;

    QList<QLineF> verticalLines;
    QList<QLineF> horizontalLines;
    QRectF glowRect;
    QPointF glowCentre;
    qreal glowRadius = 0;
};

// The light grid and the soft central glow behind the whole screen, drawn as scene-graph
// rectangles and one small stretched picture: a painted item of the window's size costs two
// window-sized pixmaps under the software renderer. Its picture depends only on its size.
class SciFiGridPainter : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SciFiGridPainter(QQuickItem* parent = nullptr);

    static SciFiGridGeometry geometry(const QSizeF& size);
    // The glow for an area of `size`, glowScale times smaller on each side.
    static QImage glowImage(const QSizeF& size);

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
};
