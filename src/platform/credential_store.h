#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// The protected store for secrets of the current user (the session token). Failures of the
// store itself (no Secret Service, a locked keychain) throw StoreError: they never read as
// "no secret".
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    virtual QCoro::Task<std::optional<QString>> read(const QString& key) = 0;
    virtual QCoro::Task<void> write(const QString& key, const QString& secret) = 0;
    // Removing a secret that is not there succeeds.
    virtual QCoro::Task<void> remove(const QString& key) = 0;

    // The process-wide store: the system keychain unless a test put another in place.
    static CredentialStore& instance();
    static void setInstance(CredentialStore* store);
};
