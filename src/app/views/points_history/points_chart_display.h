#pragma once

#include "points_history_row_display.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// One entry of the points history on the balance chart: where it sits in the chart's unit
// square and whether it was a gain.
struct PointsChartPoint {
    Q_GADGET
    Q_PROPERTY(qreal x MEMBER x)
    Q_PROPERTY(qreal y MEMBER y)
    Q_PROPERTY(bool gain MEMBER gain)
public:
    // 0 for the oldest entry, 1 for the newest; a lone entry sits in the middle.
    qreal x = 0;
    // The balance after the entry: 0 for the lowest, 1 for the highest; a level balance sits
    // in the middle.
    qreal y = 0;
    // Zero counts as a gain, as the list colours it.
    bool gain = true;

    friend bool operator==(const PointsChartPoint&, const PointsChartPoint&) = default;
};

// The chart's scale: its lowest and highest balance beside it, the dates of its oldest and
// newest entries below it. A level balance has only its highest, a lone entry only its first
// date; a date that does not read is shown as the list shows it.
struct PointsChartScale {
    Q_GADGET
    QML_VALUE_TYPE(pointsChartScale)
    Q_PROPERTY(QString highestText MEMBER highestText)
    Q_PROPERTY(QString lowestText MEMBER lowestText)
    Q_PROPERTY(QString firstDateText MEMBER firstDateText)
    Q_PROPERTY(QString lastDateText MEMBER lastDateText)
public:
    QString highestText;
    QString lowestText;
    QString firstDateText;
    QString lastDateText;

    friend bool operator==(const PointsChartScale&, const PointsChartScale&) = default;
};

// The balance over the listed entries, oldest on the left: the sheet's list runs newest first.
class PointsChartDisplay {
public:
    static QList<PointsChartPoint> points(const QList<PointsHistoryRowDisplay>& rows);
    static PointsChartScale scale(const QList<PointsHistoryRowDisplay>& rows);
};
