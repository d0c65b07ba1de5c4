#pragma once

#include "platform/http_response.h"

#include <QObject>
#include <QString>

// One award in the points history sheet.
struct PointsHistoryRowDisplay {
    Q_GADGET
    Q_PROPERTY(QString pointsText MEMBER pointsText)
    Q_PROPERTY(QString pointsColor MEMBER pointsColor)
    Q_PROPERTY(QString reason MEMBER reason)
    Q_PROPERTY(QString dateText MEMBER dateText)
    Q_PROPERTY(QString totalText MEMBER totalText)
public:
    static inline const QString gainColor = QStringLiteral("#047857");
    static inline const QString lossColor = QStringLiteral("#DC2626");

    // `entry` is an item of the points history; a member that is absent or of another type
    // takes its default.
    static PointsHistoryRowDisplay from(const Json& entry);

    // "+1,500" or "-1,500"; zero counts as a gain.
    QString pointsText;
    QString pointsColor;
    QString reason;
    QString dateText;
    // The total after the award; a negative total keeps its minus sign.
    QString totalText;
    // The numbers behind the texts, for the balance chart.
    qint64 points = 0;
    qint64 total = 0;
};
