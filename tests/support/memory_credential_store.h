#pragma once

#include "credential_store.h"

#include <QHash>

// Secrets in memory, for tests; `setUnavailable` makes it fail like an unreachable keychain.
class MemoryCredentialStore : public CredentialStore {
public:
    QCoro::Task<std::optional<QString>> read(const QString& key) override;
    QCoro::Task<void> write(const QString& key, const QString& secret) override;
    QCoro::Task<void> remove(const QString& key) override;

    void setUnavailable(bool unavailable) { _unavailable = unavailable; }
    const QHash<QString, QString>& secrets() const { return _secrets; }

private:
    void checkAvailable() const;

    QHash<QString, QString> _secrets;
    bool _unavailable = false;
};
