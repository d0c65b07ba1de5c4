#include "auth_session.h"

#include "platform/clock.h"
#include "platform/credential_store.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "stored_keys.h"
#include "unsaved_session_token.h"

#include <QStringList>

namespace {

const QString discordProtocol = QStringLiteral("discord-v2");

// base64url without padding, as tokens carry it; the standard alphabet is accepted too.
std::optional<QByteArray> decodeBase64Leniently(QString part) {
    part.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    while (part.size() % 4 != 0)
        part.append(QLatin1Char('='));
    auto decoded =
        QByteArray::fromBase64Encoding(part.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<Json> tokenPayload(const QString& token) {
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    const auto bytes = decodeBase64Leniently(parts[1]);
    if (!bytes)
        return std::nullopt;
    try {
        HttpResponse asText{200, *bytes, {}};
        Json payload = asText.json();
        if (!payload.is_object())
            return std::nullopt;
        return payload;
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

bool isText(const Json& object, const char* claim, const char* expected) {
    const auto found = object.find(claim);
    return found != object.end() && found->is_string() && found->get<std::string>() == expected;
}

QCoro::Task<bool> hasDiscordProtocol(PreferenceStore& preferences) {
    co_return co_await preferences.readText(StoredKeys::authProtocol) == discordProtocol;
}

// Puts the token into the keychain, or, when the keychain cannot take it, holds it in memory
// for this run. Result: whether the keychain keeps it. The log gets the reason, never the token.
QCoro::Task<bool> keepToken(QString token) {
    try {
        co_await CredentialStore::instance().write(StoredKeys::sessionToken, token);
    } catch (const StoreError& failure) {
        qCDebug(lcSession).noquote()
            << QStringLiteral("⚠️ The session token is kept for this run only: ") +
                   failure.description();
        UnsavedSessionToken::hold(token);
        co_return false;
    }
    UnsavedSessionToken::forget();
    co_return true;
}

// Removes every key of the session; a keychain that cannot remove the token does not stop the
// rest. Result: the keychain's failure, if any.
QCoro::Task<std::optional<StoreError>> removeSession() {
    UnsavedSessionToken::forget();
    PreferenceStore& preferences = *co_await PreferenceStore::get();
    co_await preferences.remove(StoredKeys::authProtocol);
    std::optional<StoreError> keychainFailure;
    for (const QString& secret : {StoredKeys::sessionToken, StoredKeys::onlineCardConfig}) {
        try {
            co_await CredentialStore::instance().remove(secret);
        } catch (const StoreError& failure) {
            if (!keychainFailure)
                keychainFailure = failure;
        }
    }
    // A plain copy from an earlier installation must not come back at the next load.
    co_await preferences.remove(StoredKeys::sessionToken);
    co_await preferences.remove(StoredKeys::discordUser);
    co_await preferences.remove(StoredKeys::rememberDiscord);
    co_await preferences.remove(StoredKeys::eosId);
    co_await preferences.remove(StoredKeys::playerName);
    co_return keychainFailure;
}

} // namespace

bool AuthSession::isSignInRefusal(const Json& reply) {
    if (!reply.is_object())
        return false;
    const auto code = reply.find("code");
    const auto data = reply.find("data");
    // Compared as JSON numbers, so that no wrapped value passes for 401.
    return code != reply.end() && code->is_number_integer() && *code == 401 &&
           (data == reply.end() || data->is_null());
}

bool AuthSession::isUsable(const QString& token, qint64 nowMilliseconds) {
    const auto payload = tokenPayload(token);
    if (!payload || !isText(*payload, "iss", "vel-mora-v2") || !isText(*payload, "aud", "velmora"))
        return false;
    const auto exp = payload->find("exp");
    if (exp == payload->end() || !exp->is_number())
        return false;
    if (exp->is_number_float())
        return exp->get<double>() * 1000.0 > double(nowMilliseconds);
    // exp * 1000 > now holds exactly when exp > floor(now / 1000); this form cannot overflow.
    const qint64 nowSeconds = nowMilliseconds / 1000;
    if (exp->is_number_unsigned())
        return exp->get<quint64>() > quint64(nowSeconds);
    return exp->get<qint64>() > nowSeconds;
}

QCoro::Task<bool> AuthSession::save(QString token, Json user, bool remember) {
    PreferenceStore& preferences = *co_await PreferenceStore::get();
    co_await preferences.writeText(StoredKeys::authProtocol, discordProtocol);
    const bool kept = co_await keepToken(token);
    co_await preferences.writeText(StoredKeys::discordUser, QString::fromStdString(user.dump()));
    // A token held in memory lasts for this run only, so the session is stored as not
    // remembered: the next start drops it from the preferences alone, whatever the keychain
    // answers then (also when it is locked), and an older token still in it goes too.
    co_await preferences.writeFlag(StoredKeys::rememberDiscord, remember && kept);
    co_return kept;
}

QCoro::Task<std::optional<QString>> AuthSession::loadToken() {
    PreferenceStore& preferences = *co_await PreferenceStore::get();
    // Another writer (the background session) may have renewed the token meanwhile.
    co_await preferences.reload();
    if (!co_await hasDiscordProtocol(preferences))
        co_return std::nullopt;

    CredentialStore& credentials = CredentialStore::instance();
    std::optional<QString> token = UnsavedSessionToken::get();
    if (!token)
        token = co_await credentials.read(StoredKeys::sessionToken);
    if (!token) {
        // An earlier installation kept the token in plain text: move it into the protected store.
        token = co_await preferences.readText(StoredKeys::sessionToken);
        if (!token)
            co_return std::nullopt;
        co_await credentials.write(StoredKeys::sessionToken, *token);
        co_await preferences.remove(StoredKeys::sessionToken);
    }
    if (!isUsable(*token, Clock::instance().nowMilliseconds()))
        co_return std::nullopt;
    co_return token;
}

QCoro::Task<std::optional<Json>> AuthSession::loadUser() {
    if (!co_await loadToken())
        co_return std::nullopt;
    PreferenceStore& preferences = *co_await PreferenceStore::get();
    const QString text =
        (co_await preferences.readText(StoredKeys::discordUser)).value_or(QStringLiteral("null"));
    try {
        Json user = parseJson(text.toUtf8());
        if (user.is_object())
            co_return user;
    } catch (const DecodeError&) {
    }
    co_return std::nullopt;
}

QCoro::Task<void> AuthSession::updateToken(QString token) {
    PreferenceStore& preferences = *co_await PreferenceStore::get();
    if (!co_await hasDiscordProtocol(preferences))
        co_return;
    // A session held in memory stays there; the keychain did not keep its sign-in.
    if (UnsavedSessionToken::get())
        UnsavedSessionToken::hold(token);
    else
        co_await keepToken(token);
}

QCoro::Task<void> AuthSession::clear() {
    if (const std::optional<StoreError> failure = co_await removeSession())
        qCDebug(lcSession).noquote()
            << QStringLiteral("⚠️ The session token stays in the keychain until the next "
                              "start: ") +
                   failure->description();
}

bool AuthSession::isTokenUnsaved() {
    return UnsavedSessionToken::get().has_value();
}

QCoro::Task<void> AuthSession::restore() {
    PreferenceStore& preferences = *co_await PreferenceStore::get();
    bool keep = co_await hasDiscordProtocol(preferences);
    if (keep)
        keep = co_await preferences.readFlag(StoredKeys::rememberDiscord) == true;
    if (keep)
        keep = (co_await loadToken()).has_value();
    // The start-up tells the member about a keychain that could not remove the token.
    std::optional<StoreError> keychainFailure;
    if (!keep)
        keychainFailure = co_await removeSession();
    co_await preferences.remove(StoredKeys::savedEosId);
    co_await preferences.remove(StoredKeys::savedPlayerName);
    co_await preferences.remove(StoredKeys::rememberMe);
    if (keychainFailure)
        throw *keychainFailure;
}
