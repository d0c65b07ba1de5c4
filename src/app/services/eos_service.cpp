#include "eos_service.h"

#include "auth_session.h"
#include "preference_store.h"
#include "stored_keys.h"

namespace {
EosService::TokenHandoff tokenHandoff;
}

void EosService::setTokenHandoff(TokenHandoff handoff) {
    tokenHandoff = std::move(handoff);
}

QCoro::Task<std::optional<QString>> EosService::loadToken() {
    return AuthSession::loadToken();
}

QCoro::Task<void> EosService::saveToken(QString token) {
    co_await AuthSession::updateToken(token);
    if (tokenHandoff)
        tokenHandoff(token);
}

QCoro::Task<void> EosService::saveEosId(QString eosId) {
    co_await (co_await PreferenceStore::get())->writeText(StoredKeys::eosId, eosId);
}

QCoro::Task<void> EosService::savePlayerName(QString name) {
    co_await (co_await PreferenceStore::get())->writeText(StoredKeys::playerName, name);
}
