/*
 * Sends the authenticated requests that check, claim and release a card session, and turns their
 * replies into values or exceptions. Each call loads the token, builds its URL through
 * ServiceRequest, sends through HttpClient::alive and hands the response to a reader in
 * CardReplies, which does no I/O. Overloads without a client keep one in their own coroutine frame
 * until the inner call ends. Check and release throw when the token is missing or the request
 * fails, whereas a claim reports both as refusal text. The calls share no state; the generation
 * counter is for callers to compare.
 */
#include "card_api.h"

#include "eos_service.h"
#include "models/json_reading.h"
#include "platform/failure.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "service_request.h"

#include <QStringList>

namespace {

// A plain integer without a lock, so reading and raising it belong on one thread.
quint64 currentGeneration = 0;

const QString signInAgain = QStringLiteral("กรุณาเข้าสู่ระบบด้วย Discord ใหม่");

// Throws before a URL is built, so without a stored token no request goes out.
QCoro::Task<QString> requireToken() {
    const std::optional<QString> token = co_await EosService::loadToken();
    if (!token)
        throw StateError(signInAgain);
    co_return *token;
}

// Only the value is percent-encoded; the name goes in as it stands and must already be fit for a
// URL. For example, `mode` with `start` gives `mode=start`.
QString query(const char* name, const QString& value) {
    return QLatin1String(name) + QLatin1Char('=') + ServiceRequest::encodeUriComponent(value);
}

} // namespace

// A caller takes this number before it awaits a check and compares it afterwards. If it took 4 and
// now reads 5, the session was left in between and the reply is stale.
quint64 sessionGeneration() {
    return currentGeneration;
}

void raiseSessionGeneration() {
    ++currentGeneration;
}

// The parameters are taken by value because the coroutine suspends, and references to a caller's
// strings could dangle by the time it resumes.
QCoro::Task<Json> fetchPlayerInfo(QPointer<HttpClient> client, QString eosId, QString hwid,
                                  QString version, bool heartbeat,
                                  std::optional<QString> playerName) {
    const QString token = co_await requireToken();
    QStringList parameters{
        query("eosid", eosId), query("hwid", hwid), query("version", version),
        query("mode", heartbeat ? QStringLiteral("heartbeat") : QStringLiteral("start"))};
    // An unknown or empty name is left out of the query altogether rather than sent as an empty
    // `name=`.
    if (playerName && !playerName->isEmpty())
        parameters.append(query("name", *playerName));
    const QUrl url =
        ServiceRequest::apiUrl(QStringLiteral("checkeosid?") + parameters.join(QLatin1Char('&')));

    // The client is looked up only now, after the token load: it may have been destroyed while
    // that was suspended, which the QPointer shows and a raw pointer would not.
    const HttpResponse response =
        co_await HttpClient::alive(client).get(url, ServiceRequest::headers(token));
    co_return CardReplies::checkEnvelope(response);
}

QCoro::Task<Json> fetchPlayerInfo(QString eosId, QString hwid, QString version, bool heartbeat,
                                  std::optional<QString> playerName) {
    HttpClient client;
    // Awaiting here, instead of handing the inner task on, keeps this frame and its client alive
    // until the reply has been read.
    co_return co_await fetchPlayerInfo(&client, eosId, hwid, version, heartbeat, playerName);
}

QCoro::Task<ClaimOutcome> claimPoints(QPointer<HttpClient> client, QString eosId, QString hwid) {
    const std::optional<QString> token = co_await EosService::loadToken();
    // An empty token counts as missing here, and the caller gets a refusal to show instead of an
    // exception.
    if (!token || token->isEmpty())
        co_return ClaimOutcome{QStringLiteral("ไม่พบ Token ยืนยันตัวตน กรุณาเข้าสู่ระบบด้วย Discord ใหม่"),
                               std::nullopt};
    // A configuration that cannot be read is the caller's failure, not a failed claim.
    const QUrl url = ServiceRequest::apiUrl(QStringLiteral("onlinecheck?") + query("eosid", eosId) +
                                            QLatin1Char('&') + query("hwid", hwid));
    // The try block covers the reading of the reply as well as the request, so a std::exception
    // from either becomes a refusal carrying its description.
    try {
        const HttpResponse response =
            co_await HttpClient::alive(client).get(url, ServiceRequest::headers(token));
        Log::console(QStringLiteral("🔵 autoOnlineCheck → ") + QString::number(response.status));
        ClaimOutcome outcome{CardReplies::claimRefusal(response), std::nullopt};
        // The credit is read only after a success. An outcome with neither refusal nor credit is
        // therefore still a success, one whose amounts the reply did not tell.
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

// The sense is inverted against a usual result: a value means the claim failed, an empty optional
// means it succeeded.
QCoro::Task<std::optional<QString>> autoOnlineCheck(QPointer<HttpClient> client, QString eosId,
                                                    QString hwid) {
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
    const QUrl url = ServiceRequest::apiUrl(QStringLiteral("updateeosid"));
    // The values travel in a JSON body, where dump() does the escaping, so they are not
    // percent-encoded as in the GET calls.
    const Json body{{"eosid", eosId.toStdString()},
                    {"hwid", hwid.toStdString()},
                    {"version", version.toStdString()}};

    const HttpResponse response = co_await HttpClient::alive(client).post(
        url, ServiceRequest::postHeaders(token), QByteArray::fromStdString(body.dump()));
    co_return CardReplies::releaseReply(response);
}

QCoro::Task<Json> updateEosIdAndSession(QString eosId, QString hwid, QString version) {
    HttpClient client;
    co_return co_await updateEosIdAndSession(&client, eosId, hwid, version);
}

namespace CardReplies {

// The status is not judged here: a 403 with a JSON object is returned just like a 200. It only
// appears in the error text, so an HTML page sent with 502 ends in "(HTTP 502)".
Json checkEnvelope(const HttpResponse& response) {
    try {
        return response.jsonObject();
    } catch (const DecodeError&) {
        throw GeneralError(
            QStringLiteral("ไม่สามารถอ่านข้อมูลจากเซิร์ฟเวอร์ได้ (HTTP %1)").arg(response.status));
    }
}

std::optional<QString> claimRefusal(const HttpResponse& response) {
    // Parsed before the status is looked at, so a 200 with an unreadable body throws instead of
    // passing as a success.
    const Json body = response.json();
    if (response.status == 200)
        return std::nullopt;
    const Json* message = JsonReading::member(body, "message");
    if (!message)
        return QStringLiteral("สะสมแต้มออนไลน์ล้มเหลว");
    if (!message->is_string())
        throw DecodeError(QStringLiteral("The reply's `message` is not a text"));
    return QString::fromStdString(message->get<std::string>());
}

std::optional<ClaimCredit> claimCredit(const HttpResponse& response) {
    const Json body = response.json();
    const Json* data = JsonReading::member(body, "data");
    const Json* gained = data ? JsonReading::member(*data, "pointsAdded") : nullptr;
    const Json* total = data ? JsonReading::member(*data, "totalPoints") : nullptr;
    const std::optional<qint64> gainedNumber =
        gained ? JsonReading::truncatedNumber(*gained) : std::nullopt;
    const std::optional<qint64> totalNumber =
        total ? JsonReading::truncatedNumber(*total) : std::nullopt;
    // Both numbers or nothing: 5 added and a total of 120 give {5, 120}, while a missing total
    // drops the 5 too. A gain of 0 still counts, as the test asks whether a number is there, not
    // whether it is non-zero.
    if (!gainedNumber || !totalNumber)
        return std::nullopt;
    return ClaimCredit{*gainedNumber, *totalNumber};
}

Json releaseReply(const HttpResponse& response) {
    // This endpoint's replies are read in the charset they declare.
    Json reply = parseJson(response.textInDeclaredCharset().toUtf8());
    // The status is judged before the shape, so the object check below applies to a 200 only.
    // Unlike in claimRefusal, a `message` that is not a text is turned into one rather than
    // rejected.
    if (response.status != 200) {
        const Json* message = JsonReading::member(reply, "message");
        throw GeneralError(message ? JsonReading::textForm(*message)
                                   : QStringLiteral("เกิดข้อผิดพลาดในการเรียก API updateeosid"));
    }
    if (!reply.is_object())
        throw DecodeError(QStringLiteral("The reply is not a JSON object"));
    return reply;
}

} // namespace CardReplies
