/*
 * Gathers the stored sign-in, the player's identity, the service addresses and the device data
 * into one JSON object. The token and the EOS ID are required and checked in that order, so the
 * member is told of the first one missing.
 */
#include "session_config_builder.h"

#include "platform/failure.h"
#include "platform/preference_store.h"
#include "session/auth_session.h"
#include "session/device_info.h"
#include "session/service_endpoints.h"
#include "session/stored_keys.h"

QCoro::Task<Json> SessionConfigBuilder::build() {
    const std::optional<QString> token = co_await AuthSession::loadToken();
    if (!token)
        throw StateError(QStringLiteral(
            "No signed-in session is stored: sign in with Discord in the Velmora window first."));
    PreferenceStore& preferences = *co_await PreferenceStore::get();
    const std::optional<QString> eosId = co_await preferences.readText(StoredKeys::eosId);
    // An empty ID counts as missing, so a configuration never carries a blank "eosId".
    if (!eosId || eosId->isEmpty())
        throw StateError(
            QStringLiteral("No EOS ID is stored: start online once in the Velmora window first."));
    const std::optional<QString> playerName = co_await preferences.readText(StoredKeys::playerName);
    const DeviceInfo device = co_await getDeviceInfo();

    Json config{{"apiUrl", ServiceEndpoints::apiBaseUrl().toStdString()},
                {"socketUrl", ServiceEndpoints::socketServerUrl().toStdString()},
                {"token", token->toStdString()},
                {"eosId", eosId->toStdString()},
                {"hwid", device.deviceId.toStdString()},
                {"version", device.version.toStdString()}};
    // The name is optional: without a stored one the key is left out instead of being set to null.
    if (playerName)
        config["playerName"] = playerName->toStdString();
    co_return config;
}
