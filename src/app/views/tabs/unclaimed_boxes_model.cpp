/*
 * Presents the screen's unclaimed boxes as a list model. Setting a screen and its `changed` signal
 * both lead to reload(), which rebuilds the rows in one model reset when the entries differ from
 * the stored ones. data() then serves the prepared texts by role.
 */
#include "unclaimed_boxes_model.h"

#include "my_card_screen.h"
#include "screen_binding.h"

UnclaimedBoxesModel::UnclaimedBoxesModel(QObject* parent)
    : QAbstractListModel(parent) {
}

void UnclaimedBoxesModel::setScreen(MyCardScreen* screen) {
    if (!followScreen(this, _screen, screen))
        return;
    if (_screen)
        connect(_screen, &MyCardScreen::changed, this, &UnclaimedBoxesModel::reload);
    emit screenChanged();
    reload();
}

int UnclaimedBoxesModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row, and the rows of a flat list have no children.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant UnclaimedBoxesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size())
        return {};
    const UnclaimedBoxRowDisplay& row = _rows[index.row()];
    switch (role) {
    case NameRole:
        return row.name;
    case CodeLineRole:
        return row.codeLine;
    case CountTextRole:
        return row.countText;
    default:
        return {};
    }
}

QHash<int, QByteArray> UnclaimedBoxesModel::roleNames() const {
    return {{NameRole, "name"}, {CodeLineRole, "codeLine"}, {CountTextRole, "countText"}};
}

void UnclaimedBoxesModel::reload() {
    const QList<Json> entries = _screen ? _screen->unclaimedBoxes() : QList<Json>();
    // Leaving here spares the views a reset, which would make them rebuild their delegates.
    if (entries == _entries)
        return;
    // Must be read before the rows are cleared. Going from 0 boxes to 3 emits emptyChanged, going
    // from 3 to 5 does not.
    const bool wasEmpty = isEmpty();
    beginResetModel();
    _entries = entries;
    _rows.clear();
    for (const Json& entry : _entries)
        _rows << UnclaimedBoxRowDisplay::from(entry);
    endResetModel();
    if (wasEmpty != isEmpty())
        emit emptyChanged();
}
