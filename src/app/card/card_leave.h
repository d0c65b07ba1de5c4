#pragma once

#include "platform/context_task.h"

#include <QObject>
#include <QString>

class CardSession;
class HttpClient;
class PointsClaim;
class SocketManager;
class TransientMessages;
class UpdatePolicy;

// Leaving the card session: the stop button (the service releases the session and the stored
// EOS ID goes), the change-account button (the Discord sign-in goes too), and the return to
// sign-in when the service no longer accepts the sign-in. One at a time; a leave that fails
// keeps the card and says why.
class CardLeave : public QObject {
    Q_OBJECT
public:
    CardLeave(CardSession& session, PointsClaim& claim, UpdatePolicy& update,
              SocketManager& socketManager, HttpClient& http, TransientMessages& messages,
              QObject* parent = nullptr);

    void endOnlineSession(bool signOut);
    // Back to the sign-in card with `message`.
    void returnToLogin(const QString& message);

private:
    ContextTask leave(bool signOut);
    ContextTask signInAgain(QString message);

    CardSession& m_session;
    PointsClaim& m_claim;
    UpdatePolicy& m_update;
    SocketManager& m_socketManager;
    HttpClient& m_http;
    TransientMessages& m_messages;
};
