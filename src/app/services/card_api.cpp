/*
 * Sends the card session's check, claim and release requests: each takes the stored token, builds
 * the address and headers, sends through the HTTP client and hands the reply to CardReplies.
 * Overloads without a client create one in their own coroutine frame and await the other overload.
 * Check and release throw when no token is stored, while a claim turns a missing token or a failed
 * request into refusal text. The generation counter is only kept here; a caller has to compare its
 * values around its own awaits.
 */
#include "card_api.h"

#include "eos_service.h"
#include "platform/failure.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "service_request.h"
#include "session/card_endpoints.h"

namespace {

// Neither atomic nor locked, so reading and raising it must stay on one thread.
quint64 currentGeneration = 0;

const QString signInAgain = QStringLiteral("กรุณาเข้าสู่ระบบด้วย Discord ใหม่");

// Throws only when no token is stored; an empty one is passed on, whereas claimPoints refuses
// both.
QCoro::Task<QString> requireToken() {
    const std::optional<QString> token = co_await EosService::loadToken();
    if (!token)
        throw StateError(signInAgain);
    co_return *token;
}

} // namespace

quint64 sessionGeneration() {
    return currentGeneration;
}

// Compared for equality only: a check that read 4 at its start and finds 5 after its reply knows
// that the session was left meanwhile.
void raiseSessionGeneration() {
    ++currentGeneration;
}

QCoro::Task<Json> fetchPlayerInfo(QPointer<HttpClient> client, QString eosId, QString hwid,
                                  QString version, bool heartbeat,
                                  std::optional<QString> playerName) {
    const QString token = co_await requireToken();
    const QUrl url = ServiceRequest::apiUrl(CardEndpoints::pathAndQuery(
        CardEndpoints::checkPath,
        CardEndpoints::checkQuery(eosId, hwid, version, heartbeat, playerName,
                                  CardEndpoints::EmptyPlayerName::Omitted)));

    // Loading the token may suspend, and a QPointer turns null when its client is destroyed
    // meanwhile. The client is therefore looked up here, after that await, and not at the start.
    const HttpResponse response =
        co_await HttpClient::alive(client).get(url, ServiceRequest::headers(token));
    co_return CardReplies::checkEnvelope(response);
}

QCoro::Task<Json> fetchPlayerInfo(QString eosId, QString hwid, QString version, bool heartbeat,
                                  std::optional<QString> playerName) {
    // The inner call must be awaited here rather than its task returned, because the client has to
    // outlive the request.
    HttpClient client;
    co_return co_await fetchPlayerInfo(&client, eosId, hwid, version, heartbeat, playerName);
}

QCoro::Task<ClaimOutcome> claimPoints(QPointer<HttpClient> client, QString eosId, QString hwid) {
    const std::optional<QString> token = co_await EosService::loadToken();
    if (!token || token->isEmpty())
        co_return ClaimOutcome{QStringLiteral("ไม่พบ Token ยืนยันตัวตน กรุณาเข้าสู่ระบบด้วย Discord ใหม่"),
                               std::nullopt};
    // A configuration that cannot be read is the caller's failure, not a failed claim.
    const QUrl url = ServiceRequest::apiUrl(CardEndpoints::pathAndQuery(
        CardEndpoints::claimPath, CardEndpoints::claimQuery(eosId, hwid)));
    // The try also spans the reading of the reply, so an exception from either CardReplies reader
    // ends as refusal text too.
    try {
        const HttpResponse response =
            co_await HttpClient::alive(client).get(url, ServiceRequest::headers(token));
        Log::console(QStringLiteral("🔵 autoOnlineCheck → ") + QString::number(response.status));
        // The credit is read only when nothing was refused, so an outcome never holds both a
        // refusal and a credit.
        ClaimOutcome outcome{CardReplies::claimRefusal(response), std::nullopt};
        if (!outcome.refusal)
            outcome.credit = CardReplies::claimCredit(response);
        co_return outcome;
    } catch (const std::exception& failure) {
        const QString description = describeFailure(failure);
        Log::console(QStringLiteral("🔴 autoOnlineCheck error: ") + description);
        co_return ClaimOutcome{QStringLiteral("ไม่สามารถเชื่อมต่อเซิร์ฟเวอร์สะสมแต้มได้ (") + description +
                                   QLatin1Char(')'),
                               std::nullopt};
    }
}

QCoro::Task<std::optional<QString>> autoOnlineCheck(QPointer<HttpClient> client, QString eosId,
                                                    QString hwid) {
    // What was credited is dropped here; a caller that shows it needs claimPoints.
    const ClaimOutcome outcome = co_await claimPoints(client, eosId, hwid);
    co_return outcome.refusal;
}

QCoro::Task<std::optional<QString>> autoOnlineCheck(QString eosId, QString hwid) {
    HttpClient client;
    co_return co_await autoOnlineCheck(&client, eosId, hwid);
}

QCoro::Task<Json> updateEosIdAndSession(QPointer<HttpClient> client, QString eosId, QString hwid,
                                        QString version) {
    const QString token = co_await requireToken();
    const QUrl url = ServiceRequest::apiUrl(CardEndpoints::releasePath);
    const Json body = CardEndpoints::releaseBody(eosId, hwid, version);

    const HttpResponse response = co_await HttpClient::alive(client).post(
        url, ServiceRequest::postHeaders(token), QByteArray::fromStdString(body.dump()));
    co_return CardReplies::releaseReply(response);
}

QCoro::Task<Json> updateEosIdAndSession(QString eosId, QString hwid, QString version) {
    HttpClient client;
    co_return co_await updateEosIdAndSession(&client, eosId, hwid, version);
}
