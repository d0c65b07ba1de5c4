#pragma once

#include "permission_tile_display.h"
#include "timed_permission.h"

#include <QObject>
#include <QString>
#include <memory>

class Timer;

// One rank tile of the ranks tab. A rank that is not permanent when the tile is created counts
// down: every second the tile re-reads the clock and reports a change when its texts changed.
class PermissionTile : public QObject {
    Q_OBJECT
    Q_PROPERTY(int number READ number CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString noteLine READ noteLine NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString colour READ colour NOTIFY changed)
public:
    // `number` is the rank's position in the list, counted from 1.
    PermissionTile(TimedPermission permission, int number, QObject* parent = nullptr);
    ~PermissionTile() override;

    // A new configuration is shown at once; it neither starts nor stops the countdown.
    void setPermission(TimedPermission permission);

    int number() const { return _number; }
    QString name() const { return _permission.name(); }
    QString statusLine() const { return _shown.statusLine; }
    QString noteLine() const { return _shown.noteLine; }
    QString icon() const { return _shown.icon; }
    QString colour() const { return _shown.colour; }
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
