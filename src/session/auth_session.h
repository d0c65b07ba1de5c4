#pragma once

#include "http_response.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// The member's stored Discord sign-in: the session token (in the credential store), the Discord
// user record and the remember flag. Stateless: everything lives in the two stores.
class AuthSession {
public:
    static QCoro::Task<void> save(QString token, Json user, bool remember);
    // The stored token when it is usable, else none. Only a failing store throws.
    static QCoro::Task<std::optional<QString>> loadToken();
    // The stored Discord user record when a usable token is stored, else none.
    static QCoro::Task<std::optional<Json>> loadUser();
    // Stores a renewed token, but only into a session made by the Discord sign-in.
    static QCoro::Task<void> updateToken(QString token);
    static QCoro::Task<void> clear();
    // Start-up: drops a session that is not remembered or no longer usable, and the keys of
    // older versions.
    static QCoro::Task<void> restore();

    // Whether a token's claims make it usable at `nowMilliseconds`; the signature is the
    // service's to judge.
    static bool isUsable(const QString& token, qint64 nowMilliseconds);
};
