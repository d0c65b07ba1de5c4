#pragma once

#include "http_response.h"

#include <QObject>
#include <QString>

// One row of the unclaimed-boxes tab.
struct UnclaimedBoxRowDisplay {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString codeLine MEMBER codeLine)
    Q_PROPERTY(QString countText MEMBER countText)
public:
    // `entry` is an item of the unclaimed-boxes list; a member that is absent or of another
    // type takes its default.
    static UnclaimedBoxRowDisplay from(const Json& entry);

    QString name;
    QString codeLine;
    // The amber badge.
    QString countText;
};
