#pragma once

#include "platform/http_response.h"

#include <QString>
#include <optional>

class ReferenceService;

// What the app keeps between runs for a signed-in member: the session token in the credential
// store (held here as its SHA-256 only, so that no test output shows it), the member's records
// in the preferences.
struct StoredSession {
    std::optional<QString> tokenDigest;
    std::optional<QString> authProtocol;
    std::optional<QString> discordUser;
    std::optional<bool> remember;
    std::optional<QString> eosId;
    std::optional<QString> playerName;

    // From the process-wide stores of this process; throws StoreError when one cannot be read.
    static StoredSession read();
    // As read(), but none when a store cannot be read.
    static std::optional<StoredSession> tryRead();
    // As another process sees it (stored_session_tool): the system keychain and the preference
    // file at `preferenceFile`; none when a store cannot be read.
    static std::optional<StoredSession> readElsewhere(const QString& preferenceFile);

    // Stores Somchai's remembered sign-in, with a token `service` issued, in this process's
    // stores, as the app does at sign-in.
    static void saveSignedIn(ReferenceService& service);
    // Stores a remembered sign-in from another process (stored_session_tool), as the app does
    // at sign-in; false when that failed.
    static bool saveElsewhere(const QString& preferenceFile, const QString& token,
                              const QString& eosId, const QString& playerName);

    Json toJson() const;
    static StoredSession fromJson(const Json& json);

    bool operator==(const StoredSession&) const = default;
    // For test messages: which parts are stored.
    QString describe() const;
};
