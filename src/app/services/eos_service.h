#pragma once

#include "platform/http_client.h"
#include "platform/http_response.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// The card session's stored EOS ID and player name, the token gateway of the service calls and
// the one entry that starts or keeps alive the card session.
class EosService {
public:
    static QCoro::Task<std::optional<QString>> loadToken();
    // Stores a renewed token and hands it to the realtime link for its next handshake.
    static QCoro::Task<void> saveToken(QString token);
    static QCoro::Task<void> saveEosId(QString eosId);
    static QCoro::Task<void> savePlayerName(QString name);

    // Starts (or, with `heartbeat`, keeps alive) the card session of `eosId` on this device once
    // the realtime link is up. Result: the `/checkeosid` reply envelope whatever its code, or a
    // code-401 envelope without a request when no usable token is stored. A renewed token in
    // the reply is stored unless the member left the session meanwhile.
    // The check goes through `client`, so that its owner's end aborts it; without one it goes
    // through a client of its own.
    static QCoro::Task<Json> checkEosIdAPI(QPointer<HttpClient> client, QString eosId,
                                           std::optional<QString> playerName,
                                           bool heartbeat = false);
    static QCoro::Task<Json> checkEosIdAPI(QString eosId, std::optional<QString> playerName,
                                           bool heartbeat = false);
};
