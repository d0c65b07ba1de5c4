#include "auth_session.h"

#include "clock.h"
#include "credential_store.h"
#include "failure.h"
#include "preference_store.h"
#include "stored_keys.h"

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

} // namespace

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

QCoro::Task<void> AuthSession::save(QString token, Json user, bool remember) {
    PreferenceStore& preferences = *co_await PreferenceStore::get();
    co_await preferences.writeText(StoredKeys::authProtocol, discordProtocol);
    co_await CredentialStore::instance().write(StoredKeys::sessionToken, token);
    co_await preferences.writeText(StoredKeys::discordUser, QString::fromStdString(user.dump()));
    co_await preferences.writeFlag(StoredKeys::rememberDiscord, remember);
}

QCoro::Task<std::optional<QString>> AuthSession::loadToken() {
    PreferenceStore& preferences = *co_await PreferenceStore::get();
    // Another writer (the background session) may have renewed the token meanwhile.
    co_await preferences.reload();
    if (!co_await hasDiscordProtocol(preferences))
        co_return std::nullopt;

    CredentialStore& credentials = CredentialStore::instance();
    std::optional<QString> token = co_await credentials.read(StoredKeys::sessionToken);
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
    if (co_await hasDiscordProtocol(preferences))
        co_await CredentialStore::instance().write(StoredKeys::sessionToken, token);
}

QCoro::Task<void> AuthSession::clear() {
    PreferenceStore& preferences = *co_await PreferenceStore::get();
    co_await preferences.remove(StoredKeys::authProtocol);
    co_await CredentialStore::instance().remove(StoredKeys::sessionToken);
    // A plain copy from an earlier installation must not come back at the next load.
    co_await preferences.remove(StoredKeys::sessionToken);
    co_await preferences.remove(StoredKeys::discordUser);
    co_await preferences.remove(StoredKeys::rememberDiscord);
    co_await preferences.remove(StoredKeys::eosId);
    co_await preferences.remove(StoredKeys::playerName);
}

QCoro::Task<void> AuthSession::restore() {
    PreferenceStore& preferences = *co_await PreferenceStore::get();
    bool keep = co_await hasDiscordProtocol(preferences);
    if (keep)
        keep = co_await preferences.readFlag(StoredKeys::rememberDiscord) == true;
    if (keep)
        keep = (co_await loadToken()).has_value();
    if (!keep)
        co_await clear();
    co_await preferences.remove(StoredKeys::savedEosId);
    co_await preferences.remove(StoredKeys::savedPlayerName);
    co_await preferences.remove(StoredKeys::rememberMe);
}
