#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QSizeF>

// What the backdrop's grid layer draws for an area of a given size.
struct SciFiGridGeometry {
    static constexpr qreal spacing = 28.0;
    static constexpr qreal lineWidth = 1.0;
    static const QColor lineColour;
    static const QColor glowInner;
    static const QColor glowOuter;

    QList<QLineF> verticalLines;
    QList<QLineF> horizontalLines;
    QRectF glowRect;
    QPointF glowCentre;
    qreal glowRadius = 0;
};

// The light grid and the soft central glow behind the whole screen. Its picture depends only on
// its size, so it repaints when the size changes.
class SciFiGridPainter : public QQuickPaintedItem {
    Q_OBJECT
public:
    explicit SciFiGridPainter(QQuickItem* parent = nullptr);

    static SciFiGridGeometry geometry(const QSizeF& size);

    void paint(QPainter* painter) override;
};
