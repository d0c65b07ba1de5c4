#include "points_history_state.h"

#include "card_format.h"
#include "event_loop.h"
#include "failure.h"
#include "log.h"

#include <QPointer>

PointsHistoryState::PointsHistoryState(QString eosId, Fetch fetch, QObject* parent)
    : QObject(parent)
    , _fetch(std::move(fetch)) {
    startDetached(_loadHistory(std::move(eosId)),
                  QStringLiteral("PointsHistoryState._loadHistory"));
}

PointsHistoryState::~PointsHistoryState() = default;

QString PointsHistoryState::countLine() const {
    if (_loading || _rows.isEmpty())
        return {};
    return QStringLiteral("ทั้งหมด ") + CardFormat::groupThousands(_rows.size()) +
           QStringLiteral(" รายการล่าสุด");
}

QVariantList PointsHistoryState::rowValues() const {
    QVariantList values;
    values.reserve(_rows.size());
    for (const PointsHistoryRowDisplay& row : _rows)
        values.append(QVariant::fromValue(row));
    return values;
}

QCoro::Task<void> PointsHistoryState::_loadHistory(QString eosId) {
    const QPointer<PointsHistoryState> self(this);
    QList<PointsHistoryRowDisplay> rows;
    try {
        const QList<Json> entries = co_await _fetch(std::move(eosId));
        for (const Json& entry : entries)
            rows.append(PointsHistoryRowDisplay::from(entry));
    } catch (...) {
        Log::debug(QStringLiteral("Error loading points history: ") +
                   describeFailure(std::current_exception()));
    }
    if (!self)
        co_return;
    _rows = std::move(rows);
    _loading = false;
    emit changed();
}
