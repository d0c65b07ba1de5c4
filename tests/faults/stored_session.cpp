/*
 * Carries a member's stored sign-in between the app's stores, a struct of optionals and JSON, so
 * that tests can write it, read it back and compare it. One path works inside this process,
 * through the credential store, the preferences and the app's own save functions. The other starts
 * a helper program, which takes the token on standard input or prints the stored session as JSON.
 * The helper writes that JSON with toJson and the caller decodes it with fromJson, so both must
 * use the same keys and types.
 */
#include "stored_session.h"

#include "platform/credential_store.h"
#include "platform/failure.h"
#include "platform/preference_store.h"
#include "services/eos_service.h"
#include "session/auth_session.h"
#include "session/stored_keys.h"
#include "support/reference_service.h"
#include "support/run_task.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QStringList>

namespace {

// A missing text becomes JSON null, so the key is present either way.
Json optionalJson(const std::optional<QString>& text) {
    return text ? Json(text->toStdString()) : Json();
}

// A missing key, null or another type all give none, which turns the null from optionalJson back
// into an empty optional.
std::optional<QString> optionalText(const Json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

StoredSession StoredSession::read() {
    PreferenceStore& preferences = *runTask(PreferenceStore::get());
    // Reloaded before the reads, since other processes, such as the app copies a test starts, may
    // have changed the preferences in the meantime.
    runTask(preferences.reload());
    StoredSession stored;
    // Without a token the digest stays empty. Equal tokens give equal digests, so comparing two
    // sessions still notices a replaced token.
    if (const auto token = runTask(CredentialStore::instance().read(StoredKeys::sessionToken)))
        stored.tokenDigest = QString::fromLatin1(
            QCryptographicHash::hash(token->toUtf8(), QCryptographicHash::Sha256).toHex());
    stored.authProtocol = runTask(preferences.readText(StoredKeys::authProtocol));
    stored.discordUser = runTask(preferences.readText(StoredKeys::discordUser));
    stored.remember = runTask(preferences.readFlag(StoredKeys::rememberDiscord));
    stored.eosId = runTask(preferences.readText(StoredKeys::eosId));
    stored.playerName = runTask(preferences.readText(StoredKeys::playerName));
    return stored;
}

std::optional<StoredSession> StoredSession::tryRead() {
    // Only StoreError turns into none; other exceptions reach the caller.
    try {
        return read();
    } catch (const StoreError&) {
        return std::nullopt;
    }
}

// The EOS ID and the name are stored twice, in the user record and by calls of their own, because
// read() fetches them as separate entries besides the record.
void StoredSession::saveSignedIn(ReferenceService& service) {
    runTask(AuthSession::save(service.issueToken(ReferenceService::somchaiDiscordId),
                              {{"id", ReferenceService::somchaiDiscordId.toStdString()},
                               {"username", "somchai"},
                               {"eos_id", ReferenceService::somchaiEosId.toStdString()}},
                              true));
    runTask(EosService::saveEosId(ReferenceService::somchaiEosId));
    runTask(EosService::savePlayerName(QStringLiteral("somchai")));
}

std::optional<StoredSession> StoredSession::readElsewhere(const QString& preferenceFile) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral(STORED_SESSION_TOOL), {QStringLiteral("read"), preferenceFile});
    // waitForFinished is also false when the helper could not be started.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return std::nullopt;
    try {
        return fromJson(parseJson(tool.readAllStandardOutput()));
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

bool StoredSession::saveElsewhere(const QString& preferenceFile, const QString& token,
                                  const QString& eosId, const QString& playerName) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(QStringLiteral(STORED_SESSION_TOOL),
               {QStringLiteral("save"), preferenceFile, eosId, playerName});
    // The token goes through standard input, not the arguments, which other processes could list.
    // The helper reads one line, hence the newline; closing the channel takes effect once the
    // pending data is written.
    tool.write(token.toUtf8() + '\n');
    tool.closeWriteChannel();
    // The helper exits with 1 when a store fails and 2 on wrong arguments; both give false here,
    // as do a crash and a run over 30 s.
    return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

Json StoredSession::toJson() const {
    return {{"tokenDigest", optionalJson(tokenDigest)},
            {"authProtocol", optionalJson(authProtocol)},
            {"discordUser", optionalJson(discordUser)},
            {"remember", remember ? Json(*remember) : Json()},
            {"eosId", optionalJson(eosId)},
            {"playerName", optionalJson(playerName)}};
}

StoredSession StoredSession::fromJson(const Json& json) {
    StoredSession stored;
    stored.tokenDigest = optionalText(json, "tokenDigest");
    stored.authProtocol = optionalText(json, "authProtocol");
    stored.discordUser = optionalText(json, "discordUser");
    // Null or a non-boolean leaves the flag empty, which stays distinct from a stored false.
    if (const auto remember = json.find("remember");
        remember != json.end() && remember->is_boolean())
        stored.remember = remember->get<bool>();
    stored.eosId = optionalText(json, "eosId");
    stored.playerName = optionalText(json, "playerName");
    return stored;
}

// Tells presence only, not values: a remember flag stored as false still reads "remember flag
// kept".
QString StoredSession::describe() const {
    const auto part = [](const char* name, bool present) {
        return QString::fromLatin1(name) +
               (present ? QStringLiteral(" kept") : QStringLiteral(" gone"));
    };
    return QStringList{part("token", tokenDigest.has_value()),
                       part("sign-in protocol", authProtocol.has_value()),
                       part("Discord user", discordUser.has_value()),
                       part("remember flag", remember.has_value()),
                       part("EOS ID", eosId.has_value()),
                       part("player name", playerName.has_value())}
        .join(QStringLiteral(", "));
}
