#pragma once

#include "platform/http_client.h"
#include "platform/http_response.h"
#include "session/card_replies.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// The card-session calls of one EOS ID on this device. Each call loads the token afresh and keeps
// no state; nothing is retried here. A call goes through the caller's HTTP client, so that the
// caller's end aborts it; without one it goes through a client of its own.

// Raised whenever the member leaves the card session (sign-out, stop); a check that started
// under an older generation must not store the token it brings back.
quint64 sessionGeneration();
void raiseSessionGeneration();

// GET /checkeosid: starts ("start") or keeps alive ("heartbeat") the card session. Result: the
// reply envelope, whatever its code or HTTP status.
QCoro::Task<Json> fetchPlayerInfo(QPointer<HttpClient> client, QString eosId, QString hwid,
                                  QString version, bool heartbeat,
                                  std::optional<QString> playerName);
QCoro::Task<Json> fetchPlayerInfo(QString eosId, QString hwid, QString version, bool heartbeat,
                                  std::optional<QString> playerName);

// A claim's outcome: the refusal's Thai text to show, or for a success what it credited when
// the reply says.
struct ClaimOutcome {
    std::optional<QString> refusal;
    std::optional<ClaimCredit> credit;
};

// GET /onlinecheck: claims the points due. Fails only when the configuration cannot be read.
QCoro::Task<ClaimOutcome> claimPoints(QPointer<HttpClient> client, QString eosId, QString hwid);
// The same, giving only the refusal: none when the claim succeeded.
QCoro::Task<std::optional<QString>> autoOnlineCheck(QPointer<HttpClient> client, QString eosId,
                                                    QString hwid);
QCoro::Task<std::optional<QString>> autoOnlineCheck(QString eosId, QString hwid);

// POST /updateeosid: releases the card session of the EOS ID on this device. Result: the reply
// object.
QCoro::Task<Json> updateEosIdAndSession(QPointer<HttpClient> client, QString eosId, QString hwid,
                                        QString version);
QCoro::Task<Json> updateEosIdAndSession(QString eosId, QString hwid, QString version);
