/*
 * Declares a flat list model that keeps the raw entries beside the texts made from them: the
 * entries serve to detect a change, the texts to answer the views.
 */
#pragma once

#include "my_card_screen.h"
#include "unclaimed_box_row_display.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The rows of the unclaimed-boxes tab; they change only when the screen's list
// does.
class UnclaimedBoxesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MyCardScreen* screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY emptyChanged)
public:
    // Starts above Qt::UserRole to stay clear of Qt's own roles. A new role also needs a case in
    // data() and a name in roleNames().
    enum Role { NameRole = Qt::UserRole + 1, CodeLineRole, CountTextRole };

    explicit UnclaimedBoxesModel(QObject* parent = nullptr);

    MyCardScreen* screen() const { return _screen; }
    void setScreen(MyCardScreen* screen);
    bool isEmpty() const { return _rows.isEmpty(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void screenChanged();
    void emptyChanged();

private:
    void reload();

    // Becomes null by itself when the screen is destroyed; a reload after that sees an empty list.
    QPointer<MyCardScreen> _screen;
    QList<Json> _entries;
    QList<UnclaimedBoxRowDisplay> _rows;
};
