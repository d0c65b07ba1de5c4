#pragma once

#include "decay_details.h"
#include "models/decay_info.h"
#include "platform/broadcast.h"
#include "services/decay_service.h"
#include "session/service_clock.h"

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
    Q_PROPERTY(bool expanded READ isExpanded NOTIFY expandedChanged)
    // The status chip in the header, shown only while collapsed.
    Q_PROPERTY(bool chipShown READ isChipShown NOTIFY expandedChanged)
    // The refresh button is disabled while a load runs.
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    // With data the button opens the details, without it the button reloads.
    Q_PROPERTY(bool hasInfo READ hasInfo NOTIFY infoChanged)
    Q_PROPERTY(QString tribeName READ tribeName NOTIFY infoChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(QString statusColor READ statusColor NOTIFY statusColorChanged)
    // Empty when there is no expiry to show (the line is left out).
    Q_PROPERTY(QString expiryLine READ expiryLine NOTIFY expiryLineChanged)
public:
    static inline const QString expiredColor = QStringLiteral("#DC2626");
    static inline const QString pendingColor = QStringLiteral("#B45309");

    using Fetch = std::function<QCoro::Task<std::optional<DecayInfo>>()>;

    explicit DecayCardState(
        Fetch fetch = [] { return fetchDecayInfo(); }, bool initiallyExpanded = false,
        QObject* parent = nullptr);
    ~DecayCardState() override;

    bool isExpanded() const { return m_expanded; }
    bool isChipShown() const { return !m_expanded; }
    bool isLoading() const { return m_loading; }
    bool hasInfo() const { return m_info.has_value(); }
    QString tribeName() const { return m_info ? m_info->tribeName() : QString(); }
    QString statusText() const;
    QString statusColor() const { return isExpired() ? expiredColor : pendingColor; }
    QString expiryLine() const;
    bool isExpired() const;

    // The service's clock as the card sees it, in whole seconds: the time its loads told, run on
    // by the monotonic clock. 0 without data.
    qint64 now() const;
    // What the details sheet shows, as of now; none without data.
    std::optional<DecayDetails> details() const;

    Q_INVOKABLE void toggleExpanded();
    // The refresh button; a load already running makes it do nothing.
    Q_INVOKABLE void reload();
    // The realtime link's connected flag: a load that failed while the link was down (an outage
    // of the service, most likely) is tried again when it comes back.
    void followLink(Broadcast<bool>& connected);

signals:
    void expandedChanged();
    void loadingChanged();
    void infoChanged();
    void statusTextChanged();
    void statusColorChanged();
    void expiryLineChanged();

private:
    // The texts as last announced: the clock moves them without any call, so each refresh
    // compares against them.
    struct Shown {
        bool hasInfo = false;
        QString tribeName;
        QString statusText;
        QString statusColor;
        QString expiryLine;
    };

    Shown shown() const;
    void appendStatusText(ShortText& text) const;
    // Announces each text that differs from the one last announced.
    void refresh();
    QCoro::Task<void> load();
    void onTick();
    void onExposedChanged(bool exposed);
    void scheduleTick();
    void onReloadDue();
    void onResumedChanged(bool resumed);
    void onLinkStatus(bool connected);

    Fetch m_fetch;
    std::optional<DecayInfo> m_info;
    std::optional<QString> m_error;
    bool m_loading = false;
    bool m_expanded;
    // Told by every load's `serverNow`: a change of the wall clock does not move the countdown.
    ServiceClock m_serviceClock;
    std::unique_ptr<Timer> m_ticker;
    std::unique_ptr<Timer> m_reloadTimer;
    // None until the link's first report.
    std::optional<bool> m_linkConnected;
    // The link came back while a load ran: if that load fails, it is tried once more.
    bool m_linkReturnedWhileLoading = false;
    Shown m_shown;
};
