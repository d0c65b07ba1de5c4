#pragma once

#include "card/my_card_screen.h"
#include "online_user_row_display.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The rows of the online-users tab. A new list from the screen resets the rows;
// the one-second tick only reports the rows whose elapsed time moved. The start
// times are the service's, so the elapsed times run on its clock.
class OnlineUsersModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MyCardScreen* screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY emptyChanged)
public:
    enum Role { NumberRole = Qt::UserRole + 1, NameRole, SinceLineRole, ElapsedRole, AccentRole };

    explicit OnlineUsersModel(QObject* parent = nullptr);

    MyCardScreen* screen() const { return m_screen; }
    void setScreen(MyCardScreen* screen);
    bool isEmpty() const { return m_rows.isEmpty(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void screenChanged();
    void emptyChanged();

private:
    void reload();
    void tick();
    QList<OnlineUserRowDisplay> rowsNow() const;

    QPointer<MyCardScreen> m_screen;
    QList<OnlineSession> m_entries;
    QList<OnlineUserRowDisplay> m_rows;
};
