#include "online_users_model.h"

#include "clock.h"
#include "my_card_screen.h"
#include "screen_binding.h"

OnlineUsersModel::OnlineUsersModel(QObject* parent)
    : QAbstractListModel(parent) {
}

void OnlineUsersModel::setScreen(MyCardScreen* screen) {
    if (!followScreen(this, _screen, screen))
        return;
    if (_screen) {
        connect(_screen, &MyCardScreen::changed, this, &OnlineUsersModel::reload);
        connect(_screen, &MyCardScreen::ticked, this, &OnlineUsersModel::tick);
    }
    emit screenChanged();
    reload();
}

int OnlineUsersModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant OnlineUsersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size())
        return {};
    const OnlineUserRowDisplay& row = _rows[index.row()];
    switch (role) {
    case NumberRole:
        return row.number;
    case NameRole:
        return row.name;
    case SinceLineRole:
        return row.sinceLine;
    case ElapsedRole:
        return row.elapsed;
    case AccentRole:
        return row.accentColor;
    default:
        return {};
    }
}

QHash<int, QByteArray> OnlineUsersModel::roleNames() const {
    return {{NumberRole, "number"},
            {NameRole, "name"},
            {SinceLineRole, "sinceLine"},
            {ElapsedRole, "elapsed"},
            {AccentRole, "accentColor"}};
}

QList<OnlineUserRowDisplay> OnlineUsersModel::rowsNow() const {
    QList<OnlineUserRowDisplay> rows;
    const QDateTime now = Clock::instance().now();
    for (qsizetype i = 0; i < _entries.size(); ++i)
        rows << OnlineUserRowDisplay::from(_entries[i], int(i), now);
    return rows;
}

void OnlineUsersModel::reload() {
    const QList<Json> entries = _screen ? _screen->activeSessions() : QList<Json>();
    if (entries == _entries)
        return;
    const bool wasEmpty = isEmpty();
    beginResetModel();
    _entries = entries;
    _rows = rowsNow();
    endResetModel();
    if (wasEmpty != isEmpty())
        emit emptyChanged();
}

void OnlineUsersModel::tick() {
    const QList<OnlineUserRowDisplay> rows = rowsNow();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].elapsed == _rows[i].elapsed)
            continue;
        _rows[i].elapsed = rows[i].elapsed;
        emit dataChanged(index(int(i)), index(int(i)), {ElapsedRole});
    }
}
