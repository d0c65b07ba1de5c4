/*
 * Fetches lists from the service and returns their items as raw JSON. The public functions choose
 * only the endpoint, query and log prefix; fetchList does the request and listItems reads the
 * reply. A failed request or an unreadable reply is logged and becomes an empty list, so callers
 * cannot tell it from a list without items.
 */
#include "listing_api.h"

#include "eos_service.h"
#include "platform/failure.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "service_request.h"
#include "session/card_endpoints.h"
#include "session/json_reading.h"

namespace {

// A missing token is not refused here but passed on to the headers. Loading it and building the
// address stand before the try, so their exceptions reach the caller instead of becoming an empty
// list.
QCoro::Task<QList<Json>> fetchList(QPointer<HttpClient> client, QString pathAndQuery,
                                   QString errorPrefix) {
    const std::optional<QString> token = co_await EosService::loadToken();
    const QUrl url = ServiceRequest::apiUrl(pathAndQuery);
    try {
        const HttpResponse response =
            co_await HttpClient::alive(client).get(url, ServiceRequest::headers(token));
        co_return listItems(response);
    } catch (const std::exception& failure) {
        Log::console(errorPrefix + describeFailure(failure));
        co_return QList<Json>();
    }
}

QCoro::Task<QList<Json>> fetchList(QString pathAndQuery, QString errorPrefix) {
    // Lives in this frame until the awaited request is done.
    HttpClient client;
    co_return co_await fetchList(&client, pathAndQuery, errorPrefix);
}

// Encoding keeps a character such as `&` or `#` in the ID from ending the parameter early.
QString eosIdQuery(const QString& endpoint, const QString& eosId) {
    return endpoint + QStringLiteral("?eosid=") + CardEndpoints::encodeUriComponent(eosId);
}

} // namespace

QList<Json> listItems(const HttpResponse& response) {
    if (response.status != 200)
        return {};
    const Json body = response.json();
    const Json* code = JsonReading::member(body, "code");
    // The envelope has its own code beside the HTTP status: status 200 with code 404 gives an
    // empty list, without an error.
    if (!code || !code->is_number_integer() || code->get<qint64>() != 200)
        return {};
    const Json* data = JsonReading::member(body, "data");
    // After a reported success, missing or non-list `data` breaks the reply's form, so it throws;
    // fetchList logs that.
    if (!data || !data->is_array())
        throw DecodeError(QStringLiteral("The reply's `data` is not a list"));
    // Copies the items, so the list does not depend on the parsed body.
    return QList<Json>(data->begin(), data->end());
}

// Returns the inner task directly, which is sound because fetchList takes its texts by value.
QCoro::Task<QList<Json>> fetchPointsHistory(QString eosId) {
    return fetchList(eosIdQuery(QStringLiteral("points-history"), eosId),
                     QStringLiteral("Error fetching points history: "));
}

QCoro::Task<QList<Json>> fetchUnclaimedBoxes(QPointer<HttpClient> client, QString eosId) {
    return fetchList(client, eosIdQuery(QStringLiteral("unclaimed-boxes"), eosId),
                     QStringLiteral("Error fetching unclaimed boxes: "));
}

QCoro::Task<QList<Json>> fetchUnclaimedBoxes(QString eosId) {
    return fetchList(eosIdQuery(QStringLiteral("unclaimed-boxes"), eosId),
                     QStringLiteral("Error fetching unclaimed boxes: "));
}

QCoro::Task<QList<Json>> fetchActiveSessions(QPointer<HttpClient> client) {
    return fetchList(client, QStringLiteral("active-sessions"),
                     QStringLiteral("Error fetching active sessions: "));
}

QCoro::Task<QList<Json>> fetchActiveSessions() {
    return fetchList(QStringLiteral("active-sessions"),
                     QStringLiteral("Error fetching active sessions: "));
}
