#pragma once

#include "platform/http_response.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// The member's stored Discord sign-in: the session token (in the credential store), the Discord
// user record and the remember flag. Everything lives in the two stores, except a token that the
// keychain could not keep: that one is held in memory for this run (UnsavedSessionToken).
class AuthSession {
public:
    // Result: whether the keychain keeps the token. When it cannot, the sign-in lasts for this
    // run only and is stored as not remembered.
    static QCoro::Task<bool> save(QString token, Json user, bool remember);
    // The stored token when it is usable, else none. Only a failing store throws: a keychain
    // that cannot be read is never "no token".
    static QCoro::Task<std::optional<QString>> loadToken();
    // The stored Discord user record when a usable token is stored, else none.
    static QCoro::Task<std::optional<Json>> loadUser();
    // Stores a renewed token, but only into a session made by the Discord sign-in.
    static QCoro::Task<void> updateToken(QString token);
    // Signs out: the session's keys, the token and the background session's configuration
    // record, which carries the token too. A keychain that cannot remove them now does not stop
    // it: without `AuthProtocol` the token is never used again, and a later start's restore
    // removes them.
    static QCoro::Task<void> clear();
    // Start-up: drops a session that is not remembered or no longer usable, and the keys of
    // older versions. Throws StoreError, keeping every key, when the keychain cannot say whether
    // a remembered session's token is there, and after dropping a session whose token the
    // keychain could not remove.
    static QCoro::Task<void> restore();
    // Whether this run's token is held in memory only, as the keychain could not keep it.
    static bool isTokenUnsaved();

    // Whether a service reply says that the service no longer accepts the sign-in (code 401
    // without `data`), which ends the stored session. A refusal of one request does not.
    static bool isSignInRefusal(const Json& reply);

    // Whether a token's claims make it usable at `nowMilliseconds`; the signature is the
    // service's to judge.
    static bool isUsable(const QString& token, qint64 nowMilliseconds);
};
