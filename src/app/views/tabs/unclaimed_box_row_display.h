#pragma once

#include "models/unclaimed_box.h"

#include <QObject>
#include <QString>

// One row of the unclaimed-boxes tab.
struct UnclaimedBoxRowDisplay {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString codeLine MEMBER codeLine)
    Q_PROPERTY(QString countText MEMBER countText)
public:
    static UnclaimedBoxRowDisplay from(const UnclaimedBox& box);

    QString name;
    QString codeLine;
    // The amber badge.
    QString countText;
};
