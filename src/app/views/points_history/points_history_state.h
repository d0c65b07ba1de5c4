#pragma once

#include "http_response.h"
#include "listing_api.h"
#include "points_history_row_display.h"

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
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    // The load has ended without entries: the view shows its empty state.
    Q_PROPERTY(bool empty READ isEmpty NOTIFY changed)
    // Empty while loading and for an empty list (the line is left out).
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
    // PointsHistoryRowDisplay values.
    Q_PROPERTY(QVariantList rows READ rowValues NOTIFY changed)
public:
    using Fetch = std::function<QCoro::Task<QList<Json>>(QString eosId)>;

    explicit PointsHistoryState(QString eosId, Fetch fetch = fetchPointsHistory,
                                QObject* parent = nullptr);
    ~PointsHistoryState() override;

    bool isLoading() const { return _loading; }
    bool isEmpty() const { return !_loading && _rows.isEmpty(); }
    QString countLine() const;
    const QList<PointsHistoryRowDisplay>& rows() const { return _rows; }
    QVariantList rowValues() const;

signals:
    void changed();

private:
    QCoro::Task<void> _loadHistory(QString eosId);

    Fetch _fetch;
    bool _loading = true;
    QList<PointsHistoryRowDisplay> _rows;
};
