/*
 * Supplies the stored token to the service calls and runs the card session's check. The check
 * gathers device data and token, brings up the realtime connection, sends the request and stores a
 * token that the reply renews. The session generation is read at the start and compared at the
 * end, which ties the renewal to the session in which the check began.
 */
#include "eos_service.h"

#include "card_api.h"
#include "platform/failure.h"
#include "platform/http_client.h"
#include "platform/preference_store.h"
#include "session/auth_session.h"
#include "session/device_info.h"
#include "session/json_reading.h"
#include "session/stored_keys.h"
#include "socket_manager.h"

QCoro::Task<std::optional<QString>> EosService::loadToken() {
    return AuthSession::loadToken();
}

// The link is told only after the store has succeeded, so a failed update does not leave it with a
// token that was never stored.
QCoro::Task<void> EosService::saveToken(QString token) {
    co_await AuthSession::updateToken(token);
    SocketManager::instance().refreshAuthentication(token);
}

QCoro::Task<void> EosService::saveEosId(QString eosId) {
    // The inner await obtains the store, the outer one its write.
    co_await (co_await PreferenceStore::get())->writeText(StoredKeys::eosId, eosId);
}

QCoro::Task<void> EosService::savePlayerName(QString name) {
    co_await (co_await PreferenceStore::get())->writeText(StoredKeys::playerName, name);
}

QCoro::Task<Json> EosService::checkEosIdAPI(QString eosId, std::optional<QString> playerName,
                                            bool heartbeat) {
    HttpClient client;
    co_return co_await checkEosIdAPI(&client, eosId, playerName, heartbeat);
}

QCoro::Task<Json> EosService::checkEosIdAPI(QPointer<HttpClient> client, QString eosId,
                                            std::optional<QString> playerName, bool heartbeat) {
    // Must be read before the first await. If it was 7 here and is 8 after the reply, the renewed
    // token is not stored, yet the reply is still returned.
    const quint64 generation = sessionGeneration();
    const DeviceInfo device = co_await getDeviceInfo();
    if (device.deviceId.isEmpty() || device.version.isEmpty())
        throw GeneralError(QStringLiteral("ไม่พบ HWID หรือ Version"));

    const std::optional<QString> token = co_await loadToken();
    if (!token)
        co_return Json{
            {"code", 401}, {"message", "กรุณาเข้าสู่ระบบด้วย Discord ใหม่"}, {"data", nullptr}};

    // A check is only sent while this device's realtime connection is up.
    co_await SocketManager::instance().connectAuthenticated(*token);
    Json reply = co_await fetchPlayerInfo(client, eosId, device.deviceId, device.version, heartbeat,
                                          playerName);

    const Json* code = JsonReading::member(reply, "code");
    const Json* data = JsonReading::member(reply, "data");
    const Json* renewed = data ? JsonReading::member(*data, "token") : nullptr;
    // The type is tested first because reading a text as a number would throw; a code of "200" or
    // 200.0 does not count as success.
    const bool succeeded = code && code->is_number_integer() && code->get<qint64>() == 200;
    if (generation == sessionGeneration() && succeeded && renewed) {
        // Checked only when the token would be stored, so a malformed one does not fail a check
        // whose session was left.
        if (!renewed->is_string())
            throw DecodeError(QStringLiteral("The check's renewed `token` is not a text"));
        co_await saveToken(QString::fromStdString(renewed->get<std::string>()));
    }
    co_return reply;
}
