#pragma once

#include "platform/http_response.h"
#include "points_chart_display.h"
#include "points_history_row_display.h"
#include "services/listing_api.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The points history sheet: it loads the member's latest awards once, when it opens, and shows
// them in the order received.
class PointsHistoryState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PointsHistoryViewModels makes it")
    // The view shows a spinner.
    Q_PROPERTY(bool loading READ isLoading NOTIFY historyChanged)
    // The load has ended without entries: the view shows its empty state.
    Q_PROPERTY(bool empty READ isEmpty NOTIFY historyChanged)
    // Empty while loading and for an empty list (the line is left out).
    Q_PROPERTY(QString countLine READ countLine NOTIFY historyChanged)
    // PointsHistoryRowDisplay values.
    Q_PROPERTY(QVariantList rows READ rowValues NOTIFY historyChanged)
    // PointsChartPoint values of the same entries, oldest first.
    Q_PROPERTY(QVariantList chartPoints READ chartPointValues NOTIFY historyChanged)
    Q_PROPERTY(PointsChartScale chartScale READ chartScale NOTIFY historyChanged)
public:
    using Fetch = std::function<QCoro::Task<QList<Json>>(QString eosId)>;

    explicit PointsHistoryState(QString eosId, Fetch fetch = fetchPointsHistory,
                                QObject* parent = nullptr);
    ~PointsHistoryState() override;

    bool isLoading() const { return m_loading; }
    bool isEmpty() const { return !m_loading && m_rows.isEmpty(); }
    QString countLine() const;
    const QList<PointsHistoryRowDisplay>& rows() const { return m_rows; }
    QVariantList rowValues() const;
    QList<PointsChartPoint> chartPoints() const { return PointsChartDisplay::points(m_rows); }
    QVariantList chartPointValues() const;
    PointsChartScale chartScale() const { return PointsChartDisplay::scale(m_rows); }

signals:
    // The load has ended: every property changes at once.
    void historyChanged();

private:
    QCoro::Task<void> loadHistory(QString eosId);

    Fetch m_fetch;
    bool m_loading = true;
    QList<PointsHistoryRowDisplay> m_rows;
};
