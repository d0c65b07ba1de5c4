#pragma once

#include "points_history_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Creates the points history sheet's state for its view, which it belongs to and ends with: a
// load does not outlive the sheet.
class PointsHistoryViewModels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The points history of `eosId`; it loads once, at once.
    Q_INVOKABLE PointsHistoryState* pointsHistory(const QString& eosId, QObject* owner) const;
};
