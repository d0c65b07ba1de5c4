#pragma once

#include "platform/context_task.h"

#include <QObject>
#include <memory>

class CardSession;
class ClaimSchedule;
class Completion;
class HttpClient;
class SocketManager;
class TransientMessages;
class UpdatePolicy;

// Claims the member's points when the schedule says a claim is due, one claim at a time, and
// tells the member how it went. Nothing is claimed while an update is forced, while leaving,
// without the realtime link or the device identity, or while the keychain cannot be read.
class PointsClaim : public QObject {
    Q_OBJECT
public:
    PointsClaim(CardSession& session, ClaimSchedule& schedule, UpdatePolicy& update,
                SocketManager& socketManager, HttpClient& http, TransientMessages& messages,
                QObject* parent = nullptr);

    // The ticker's second.
    void check30MinAutoOnlineUpdate();
    // The claim in flight, if any; leaving waits for it.
    const std::shared_ptr<Completion>& claimInFlight() const { return m_claimInFlight; }

signals:
    // A claim went out, or the one in flight ended.
    void claimInFlightChanged();
    // A claim added `gained` points, making `total`, as the service's reply says.
    void credited(qint64 gained, qint64 total);

private:
    ContextTask claim();

    CardSession& m_session;
    ClaimSchedule& m_schedule;
    UpdatePolicy& m_update;
    SocketManager& m_socketManager;
    HttpClient& m_http;
    TransientMessages& m_messages;
    std::shared_ptr<Completion> m_claimInFlight;
};
