#include "unclaimed_boxes_model.h"

#include "card/my_card_screen.h"
#include "views/components/screen_binding.h"

UnclaimedBoxesModel::UnclaimedBoxesModel(QObject* parent)
    : QAbstractListModel(parent) {
}

void UnclaimedBoxesModel::setScreen(MyCardScreen* screen) {
    if (!followScreen(this, m_screen, screen))
        return;
    if (m_screen)
        connect(m_screen, &MyCardScreen::unclaimedBoxesChanged, this, &UnclaimedBoxesModel::reload);
    emit screenChanged();
    reload();
}

int UnclaimedBoxesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant UnclaimedBoxesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const UnclaimedBoxRowDisplay& row = m_rows[index.row()];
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
    const QList<UnclaimedBox> entries =
        m_screen ? m_screen->unclaimedBoxes() : QList<UnclaimedBox>();
    if (entries == m_entries)
        return;
    const bool wasEmpty = isEmpty();
    beginResetModel();
    m_entries = entries;
    m_rows.clear();
    for (const UnclaimedBox& entry : m_entries)
        m_rows << UnclaimedBoxRowDisplay::from(entry);
    endResetModel();
    if (wasEmpty != isEmpty())
        emit emptyChanged();
}
