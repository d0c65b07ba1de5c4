#pragma once

#include "my_card_screen.h"
#include "timed_permission.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class PermissionTileState;

// The ranks tab for the card screen's current record: the points-per-claim
// banner and one tile per rank. Tiles live as long as their position in the
// list: a new record reconfigures them, so each keeps the countdown it started
// with.
class RanksTabState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MyCardScreen* screen READ screen WRITE setScreen NOTIFY screenChanged)
    // Without a record the banner takes no space.
    Q_PROPERTY(bool bannerShown READ isBannerShown NOTIFY bannerChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY bannerChanged)
    Q_PROPERTY(QString badge READ badge NOTIFY bannerChanged)
    Q_PROPERTY(QString breakdownLine READ breakdownLine NOTIFY bannerChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY bannerChanged)
    Q_PROPERTY(QList<QObject*> tiles READ tiles NOTIFY tilesChanged)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY tilesChanged)
public:
    explicit RanksTabState(QObject* parent = nullptr);
    ~RanksTabState() override;

    MyCardScreen* screen() const { return _screen; }
    void setScreen(MyCardScreen* screen);

    bool isBannerShown() const { return _bannerShown; }
    const QString& headline() const { return _headline; }
    const QString& badge() const { return _badge; }
    const QString& breakdownLine() const { return _breakdownLine; }
    const QString& hint() const { return _hint; }
    QList<QObject*> tiles() const;
    bool isEmpty() const { return _tiles.isEmpty(); }

signals:
    void screenChanged();
    void bannerChanged();
    void tilesChanged();

private:
    void refresh();
    void refreshBanner();
    void refreshTiles();

    QPointer<MyCardScreen> _screen;
    bool _bannerShown = false;
    QString _headline;
    QString _badge;
    QString _breakdownLine;
    QString _hint;
    QList<TimedPermission> _ranks;
    QList<PermissionTileState*> _tiles;
};
