#pragma once

#include <QString>
#include <optional>

// The session token of this run when the keychain could not keep it: held in memory only, so
// that the sign-in lasts until the app ends. One per process.
class UnsavedSessionToken {
public:
    static const std::optional<QString>& get();
    static void hold(QString token);
    static void forget();
};
