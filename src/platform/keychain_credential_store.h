#pragma once

#include "credential_store.h"

// Secrets in the platform keychain through QtKeychain (Secret Service or KWallet on Linux,
// Credential Manager on Windows), under one service name. Never falls back to plain text.
class KeychainCredentialStore : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("velmora"));

    QCoro::Task<std::optional<QString>> read(const QString& key) override;
    QCoro::Task<void> write(const QString& key, const QString& secret) override;
    QCoro::Task<void> remove(const QString& key) override;

private:
    QString m_service;
};
