#pragma once

#include "credential_store.h"

// Keeps every secret of another store under the name `prefix` + key, so that it cannot be taken
// for another program's secret of the same key. A secret found only under the bare key, where
// earlier versions kept it, is moved to the prefixed name on its first read.
class PrefixedCredentialStore : public CredentialStore {
public:
    PrefixedCredentialStore(CredentialStore& store, QString prefix);

    QCoro::Task<std::optional<QString>> read(const QString& key) override;
    QCoro::Task<void> write(const QString& key, const QString& secret) override;
    QCoro::Task<void> remove(const QString& key) override;

private:
    CredentialStore& m_store;
    QString m_prefix;
};
