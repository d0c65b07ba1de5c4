/*
 * Keeps two lists in step, the sessions as the screen gave them and the rows made from them, and
 * serves the rows to the view by role. The screen's onlineSessionsChanged signal leads to reload,
 * which replaces both lists inside one model reset. Its ticked signal leads to tick, which touches
 * only the elapsed texts.
 */
#include "online_users_model.h"

#include "card/my_card_screen.h"
#include "views/components/screen_binding.h"

OnlineUsersModel::OnlineUsersModel(QObject* parent)
    : QAbstractListModel(parent) {
}

void OnlineUsersModel::setScreen(MyCardScreen* screen) {
    if (!followScreen(this, m_screen, screen))
        return;
    if (m_screen) {
        connect(m_screen, &MyCardScreen::onlineSessionsChanged, this, &OnlineUsersModel::reload);
        connect(m_screen, &MyCardScreen::ticked, this, &OnlineUsersModel::tick);
    }
    emit screenChanged();
    // Without a screen this loads an empty list, so rows of an earlier screen do not linger.
    reload();
}

int OnlineUsersModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant OnlineUsersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const OnlineUserRowDisplay& row = m_rows[index.row()];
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
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(serviceNowOf(m_screen));
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        rows << OnlineUserRowDisplay::from(m_entries[i], int(i), now);
    return rows;
}

void OnlineUsersModel::reload() {
    const QList<OnlineSession> entries =
        m_screen ? m_screen->activeSessions() : QList<OnlineSession>();
    // An unchanged list keeps its rows, which spares the view a reset; tick keeps their elapsed
    // times current anyway.
    if (entries == m_entries)
        return;
    // Read before the reset, because isEmpty looks at m_rows, which is about to be replaced.
    const bool wasEmpty = isEmpty();
    beginResetModel();
    m_entries = entries;
    m_rows = rowsNow();
    endResetModel();
    if (wasEmpty != isEmpty())
        emit emptyChanged();
}

// The start times were read with the list: a tick only rewrites each elapsed time in place.
void OnlineUsersModel::tick() {
    const qint64 now = serviceNowOf(m_screen);
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // A row without a start keeps the elapsed text it was made with.
        if (!m_rows[i].startedAt)
            continue;
        ShortText elapsed;
        m_rows[i].writeElapsed(elapsed, now);
        if (assignIfChanged(m_rows[i].elapsed, elapsed.view()))
            emit dataChanged(index(int(i)), index(int(i)), {ElapsedRole});
    }
}
