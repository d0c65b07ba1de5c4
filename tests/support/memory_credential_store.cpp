#include "memory_credential_store.h"

#include "failure.h"

void MemoryCredentialStore::checkAvailable() const {
    if (_unavailable)
        throw StoreError(QStringLiteral("Credential store: no Secret Service is reachable"));
}

QCoro::Task<std::optional<QString>> MemoryCredentialStore::read(const QString& key) {
    ++_readCount;
    checkAvailable();
    const auto found = _secrets.constFind(key);
    if (found == _secrets.cend())
        co_return std::nullopt;
    co_return *found;
}

QCoro::Task<void> MemoryCredentialStore::write(const QString& key, const QString& secret) {
    checkAvailable();
    _secrets.insert(key, secret);
    co_return;
}

QCoro::Task<void> MemoryCredentialStore::remove(const QString& key) {
    checkAvailable();
    _secrets.remove(key);
    co_return;
}
