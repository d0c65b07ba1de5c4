#pragma once

#include "models/player_data.h"
#include "platform/context_task.h"
#include "platform/http_response.h"

#include <QObject>
#include <QString>

class CardSession;
class ClaimSchedule;
class HttpClient;

// The heartbeat's round trip for the signed-in member: sends the heartbeat check and tells what
// its reply asks of the session. A reply for a session that has moved on meanwhile asks
// nothing; a failed or unreadable heartbeat is simply followed by the next one.
class CardHeartbeat : public QObject {
    Q_OBJECT
public:
    CardHeartbeat(const CardSession& session, const ClaimSchedule& schedule, HttpClient& http,
                  QObject* parent = nullptr);

    ContextTask send(QString eosId);

signals:
    // The stored session could not be read for the heartbeat; `notice` tells the member why.
    void storeUnreachable(const QString& notice);
    // The service answered, so the stored session could be read.
    void storeAnswered();
    // The service no longer accepts the sign-in; `message` is its reason.
    void signInRefused(const QString& message);
    // The service asks for a new session start.
    void startAsked();
    // The reply has told the session's state as of now; one of the three below follows.
    void sessionReplied();
    // The player is still out of the game; `record` is the service's count.
    void outOfGame(const PlayerData& record);
    // The player is in the game; `event` reads as a login event.
    void gameEntered(const Json& event);
    // The player is out of the game they were in, with the record to take up.
    void gameLeft(const Json& event, const PlayerData& record);

private:
    void applyRecord(PlayerData record);

    const CardSession& m_session;
    const ClaimSchedule& m_schedule;
    HttpClient& m_http;
};
