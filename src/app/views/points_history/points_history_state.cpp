/*
 * Loads a points history once and hands it to the view as value lists. The constructor starts
 * loadHistory(), which fills m_rows and emits historyChanged when it has ended, whether or not it
 * succeeded. The lists for the view are built from m_rows on every read, so there is no second
 * copy to keep in step.
 */
#include "points_history_state.h"

#include "helpers/card_format.h"
#include "platform/event_loop.h"
#include "platform/failure.h"
#include "platform/log.h"

#include <QPointer>

PointsHistoryState::PointsHistoryState(QString eosId, Fetch fetch, QObject* parent)
    : QObject(parent)
    , m_fetch(std::move(fetch)) {
    startDetached(loadHistory(std::move(eosId)), QStringLiteral("PointsHistoryState.loadHistory"),
                  lcView());
}

PointsHistoryState::~PointsHistoryState() = default;

QString PointsHistoryState::countLine() const {
    if (m_loading || m_rows.isEmpty())
        return {};
    return QStringLiteral("ทั้งหมด ") + CardFormat::groupThousands(m_rows.size()) +
           QStringLiteral(" รายการล่าสุด");
}

QVariantList PointsHistoryState::rowValues() const {
    QVariantList values;
    values.reserve(m_rows.size());
    for (const PointsHistoryRowDisplay& row : m_rows)
        values.append(QVariant::fromValue(row));
    return values;
}

QVariantList PointsHistoryState::chartPointValues() const {
    QVariantList values;
    for (const PointsChartPoint& point : chartPoints())
        values.append(QVariant::fromValue(point));
    return values;
}

QCoro::Task<void> PointsHistoryState::loadHistory(QString eosId) {
    const QPointer<PointsHistoryState> self(this);
    // Collected locally because the sheet may close during the fetch; m_rows is written only after
    // `self` has been checked.
    QList<PointsHistoryRowDisplay> rows;
    try {
        const QList<Json> entries = co_await m_fetch(std::move(eosId));
        for (const Json& entry : entries)
            rows.append(PointsHistoryRowDisplay::from(entry));
    } catch (...) {
        // A failed fetch leaves `rows` empty, so the sheet shows its empty state rather than an
        // error.
        qCDebug(lcView).noquote() << QStringLiteral("Error loading points history: ") +
                                         describeFailure(std::current_exception());
    }
    if (!self)
        co_return;
    m_rows = std::move(rows);
    m_loading = false;
    emit historyChanged();
}
