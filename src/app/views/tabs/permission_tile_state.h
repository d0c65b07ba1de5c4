#pragma once

#include "permission_tile_display.h"
#include "timed_permission.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Timer;

// One rank tile of the ranks tab. A rank that is not permanent when the tile is created counts
// down: every second the tile re-reads the clock and reports a change when its texts changed.
class PermissionTileState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("RanksTabState makes them")
    Q_PROPERTY(int number READ number CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString noteLine READ noteLine NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString color READ color NOTIFY changed)
public:
    // `number` is the rank's position in the list, counted from 1.
    PermissionTileState(TimedPermission permission, int number, QObject* parent = nullptr);
    ~PermissionTileState() override;

    // A new configuration is shown at once; it neither starts nor stops the countdown.
    void setPermission(TimedPermission permission);

    int number() const { return _number; }
    QString name() const { return _permission.name(); }
    QString statusLine() const { return _shown.statusLine; }
    QString noteLine() const { return _shown.noteLine; }
    QString icon() const { return _shown.icon; }
    QString color() const { return _shown.color; }
    bool isCountingDown() const;

signals:
    void changed();

private:
    void refresh();

    TimedPermission _permission;
    int _number;
    PermissionTileDisplay _shown;
    std::unique_ptr<Timer> _ticker;
};
