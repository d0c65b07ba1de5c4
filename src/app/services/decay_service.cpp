/*
 * Fetches the decay record with the stored token and turns the reply into a DecayInfo. The request
 * goes through the caller's client or a temporary one, under a time-out that applies to it alone.
 * The reply is then judged by status first and by `data` second. Both the envelope and its `data`
 * are needed for the result, because `serverNow` stands beside the record and not inside it.
 */
#include "decay_service.h"

#include "platform/failure.h"
#include "platform/http_client.h"
#include "session/auth_session.h"
#include "session/json_reading.h"
#include "session/service_endpoints.h"

#include <memory>

namespace {

constexpr std::chrono::milliseconds decayTimeout{8000};

// An absent key and a value that yields no number end in the same DecodeError, so an optional key
// must be looked up first, as is done for `expiresAt`.
qint64 requiredSeconds(const Json& object, const char* key) {
    const Json* value = JsonReading::member(object, key);
    const auto seconds = value ? JsonReading::truncatedNumber(*value) : std::nullopt;
    if (!seconds)
        throw DecodeError(
            QStringLiteral("The decay reply's `%1` is not a number").arg(QLatin1String(key)));
    return *seconds;
}

DecayInfo decayInfoFrom(const Json& reply, const Json& data) {
    std::optional<qint64> expiresAt;
    if (JsonReading::member(data, "expiresAt"))
        expiresAt = requiredSeconds(data, "expiresAt");
    return DecayInfo(
        JsonReading::memberText(data, "tribeId"), JsonReading::memberText(data, "tribeName"),
        JsonReading::memberText(data, "serverId"), expiresAt, requiredSeconds(reply, "serverNow"));
}

// The client's time-out is read when a request starts, so the caller's own setting is put back
// as soon as this request is on its way.
QCoro::Task<HttpResponse> getWithin(HttpClient& client, QUrl url, HttpHeaders headers) {
    const auto callersTimeout = client.timeout();
    client.setTimeout(decayTimeout);
    // QCoro tasks start running when called, so the request has begun before the next line.
    // Awaiting it first would leave 8000 ms in force for whatever else the client sends meanwhile.
    QCoro::Task<HttpResponse> request = client.get(url, headers);
    client.setTimeout(callersTimeout);
    co_return co_await std::move(request);
}

} // namespace

// The client is a raw pointer used after the token load, so the caller must keep it alive until
// the task has finished.
QCoro::Task<std::optional<DecayInfo>> fetchDecayInfo(HttpClient* client) {
    const std::optional<QString> token = co_await AuthSession::loadToken();
    if (!token)
        throw StateError(QStringLiteral("กรุณาเข้าสู่ระบบใหม่"));
    const QUrl url(ServiceEndpoints::apiBaseUrl() + QStringLiteral("/decay"));
    const HttpHeaders headers{{"Authorization", "Bearer " + token->toUtf8()},
                              {"Accept", "application/json"}};

    // An own client dies with this call; destroying it closes it on every path.
    std::unique_ptr<HttpClient> ownClient;
    if (!client) {
        ownClient = std::make_unique<HttpClient>();
        client = ownClient.get();
    }
    const HttpResponse response = co_await getWithin(*client, url, headers);
    co_return decayReply(response);
}

std::optional<DecayInfo> decayReply(const HttpResponse& response) {
    // Parsed before the status is looked at: a 502 with an HTML page therefore ends in the
    // parser's error and not in the GeneralError below.
    const Json reply = response.jsonObject();
    if (response.status != 200) {
        const Json* message = JsonReading::member(reply, "message");
        throw GeneralError(message ? JsonReading::textForm(*message)
                                   : QStringLiteral("โหลดข้อมูล Decay ไม่สำเร็จ"));
    }
    const Json* data = JsonReading::member(reply, "data");
    // Having no tribe data is a normal answer, and `serverNow` is not required then.
    if (!data)
        return std::nullopt;
    if (!data->is_object())
        throw DecodeError(QStringLiteral("The decay reply's `data` is not an object"));
    return decayInfoFrom(reply, *data);
}
