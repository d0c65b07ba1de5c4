#pragma once

#include "platform/credential_store.h"

#include <QHash>

// Secrets in memory, for tests; `setUnavailable` makes it fail like an unreachable keychain (no
// Secret Service, a locked or missing collection): every call throws StoreError until it is
// switched back, and the secrets stay as they were.
class MemoryCredentialStore : public CredentialStore {
public:
    QCoro::Task<std::optional<QString>> read(const QString& key) override;
    QCoro::Task<void> write(const QString& key, const QString& secret) override;
    QCoro::Task<void> remove(const QString& key) override;

    void setUnavailable(bool unavailable) { m_unavailable = unavailable; }
    const QHash<QString, QString>& secrets() const { return m_secrets; }
    // Reads asked for so far, answered or failed: how often the app goes to the keychain.
    int readCount() const { return m_readCount; }

private:
    void checkAvailable() const;

    QHash<QString, QString> m_secrets;
    bool m_unavailable = false;
    int m_readCount = 0;
};
