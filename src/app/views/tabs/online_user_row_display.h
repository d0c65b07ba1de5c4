#pragma once

#include "http_response.h"

#include <QDateTime>
#include <QObject>
#include <QString>

// One row of the online-users tab, for the moment `now`; rebuilt at every redraw so that the
// elapsed time advances.
struct OnlineUserRowDisplay {
    Q_GADGET
    Q_PROPERTY(int number MEMBER number)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString sinceLine MEMBER sinceLine)
    Q_PROPERTY(QString elapsed MEMBER elapsed)
    Q_PROPERTY(QString accentColor MEMBER accentColor)
public:
    static inline const QString onlineDotColor = QStringLiteral("#10B981");

    // `entry` is an item of the online-users list; `index` its position, counted from 0.
    static OnlineUserRowDisplay from(const Json& entry, int index, const QDateTime& now);
    // Amber for the first row, slate for the second, blue for every later one.
    static QString accentColorAt(int index);

    // The badge: the position counted from 1.
    int number = 0;
    QString name;
    QString sinceLine;
    QString elapsed;
    QString accentColor;
};
