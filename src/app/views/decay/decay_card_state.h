#pragma once

#include "broadcast.h"
#include "decay_details.h"
#include "decay_info.h"
#include "decay_service.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class Timer;

// The collapsible tribe decay card. It loads at creation, again every 60 seconds while the app
// is in the foreground, on every return to the foreground and, when the last load failed, as soon
// as the realtime link is back; it counts down every second against the service's clock, so a
// wrong local date changes nothing.
class DecayCardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("DecayViewModels makes it")
    Q_PROPERTY(bool expanded READ isExpanded NOTIFY changed)
    // The status chip in the header, shown only while collapsed.
    Q_PROPERTY(bool chipShown READ isChipShown NOTIFY changed)
    // The refresh button is disabled while a load runs.
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    // With data the button opens the details, without it the button reloads.
    Q_PROPERTY(bool hasInfo READ hasInfo NOTIFY changed)
    Q_PROPERTY(QString tribeName READ tribeName NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusColor READ statusColor NOTIFY changed)
    // Empty when there is no expiry to show (the line is left out).
    Q_PROPERTY(QString expiryLine READ expiryLine NOTIFY changed)
public:
    static inline const QString expiredColor = QStringLiteral("#DC2626");
    static inline const QString pendingColor = QStringLiteral("#D97706");

    using Fetch = std::function<QCoro::Task<std::optional<DecayInfo>>()>;

    explicit DecayCardState(
        Fetch fetch = [] { return fetchDecayInfo(); }, bool initiallyExpanded = false,
        QObject* parent = nullptr);
    ~DecayCardState() override;

    bool isExpanded() const { return _expanded; }
    bool isChipShown() const { return !_expanded; }
    bool isLoading() const { return _loading; }
    bool hasInfo() const { return _info.has_value(); }
    QString tribeName() const { return _info ? _info->tribeName() : QString(); }
    QString statusText() const;
    QString statusColor() const { return isExpired() ? expiredColor : pendingColor; }
    QString expiryLine() const;
    bool isExpired() const;

    // The service's clock as the card sees it: its time at the last load plus the local time
    // elapsed since, in whole seconds.
    qint64 _now() const;
    // What the details sheet shows, as of now; none without data.
    std::optional<DecayDetails> _details() const;

    Q_INVOKABLE void toggleExpanded();
    // The refresh button; a load already running makes it do nothing.
    Q_INVOKABLE void reload();
    // The realtime link's connected flag: a load that failed while the link was down (an outage
    // of the service, most likely) is tried again when it comes back.
    void followLink(Broadcast<bool>& connected);

signals:
    void changed();

private:
    QCoro::Task<void> _load();
    void onTick();
    void onReloadDue();
    void onResumedChanged(bool resumed);
    void onLinkStatus(bool connected);

    Fetch _fetch;
    std::optional<DecayInfo> _info;
    std::optional<QString> _error;
    bool _loading = false;
    bool _expanded;
    // Monotonic milliseconds, so that a change of the wall clock does not move the countdown.
    qint64 _fetchedAt = 0;
    std::unique_ptr<Timer> _ticker;
    std::unique_ptr<Timer> _reloadTimer;
    Broadcast<bool>::Subscription _linkSubscription;
    // None until the link's first report.
    std::optional<bool> _linkConnected;
    // The link came back while a load ran: if that load fails, it is tried once more.
    bool _linkReturnedWhileLoading = false;
};
