#pragma once

#include "models/timed_permission.h"
#include "permission_tile_display.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

class ServiceClock;
class Timer;

// One rank tile of the ranks tab. A rank that is not permanent when the tile is created counts
// down: every second the tile re-reads the clock and reports each text that changed. The expiry
// is the service's, so the tile counts on the service's clock; without one (or once it has gone
// with its screen) on the device's.
class PermissionTileState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("RanksTabState makes them")
    Q_PROPERTY(int number READ number CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY statusLineChanged)
    Q_PROPERTY(QString noteLine READ noteLine NOTIFY noteLineChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY iconChanged)
    Q_PROPERTY(QString color READ color NOTIFY colorChanged)
public:
    // `number` is the rank's position in the list, counted from 1.
    PermissionTileState(TimedPermission permission, int number,
                        const ServiceClock* serviceClock = nullptr, QObject* parent = nullptr);
    ~PermissionTileState() override;

    // A new configuration is shown at once; it neither starts nor stops the countdown.
    void setPermission(TimedPermission permission);

    int number() const { return m_number; }
    QString name() const { return m_permission.name(); }
    QString statusLine() const { return m_shown.statusLine; }
    QString noteLine() const { return m_shown.noteLine; }
    QString icon() const { return m_shown.icon; }
    QString color() const { return m_shown.color; }
    bool isCountingDown() const;

signals:
    void nameChanged();
    void statusLineChanged();
    void noteLineChanged();
    void iconChanged();
    void colorChanged();

private:
    qint64 nowMicroseconds() const;
    void onExposedChanged(bool exposed);
    void scheduleTick();
    void onTick();
    // Shows the whole tile as of now.
    void refresh();

    TimedPermission m_permission;
    int m_number;
    QPointer<const ServiceClock> m_serviceClock;
    PermissionTileDisplay m_shown;
    // Whether the rank counted down when the tile was last made.
    bool m_counting = false;
    std::unique_ptr<Timer> m_ticker;
};
