/*
 * Keeps secrets in a hash and checks one flag at the start of each operation, so reads, writes and
 * removals fail alike.
 */
#include "memory_credential_store.h"

#include "platform/failure.h"

void MemoryCredentialStore::checkAvailable() const {
    if (m_unavailable)
        throw StoreError(QStringLiteral("Credential store: no Secret Service is reachable"));
}

QCoro::Task<std::optional<QString>> MemoryCredentialStore::read(const QString& key) {
    // Counted before the check, which may throw, or refused reads would be missed.
    ++m_readCount;
    checkAvailable();
    const auto found = m_secrets.constFind(key);
    if (found == m_secrets.cend())
        co_return std::nullopt;
    co_return *found;
}

QCoro::Task<void> MemoryCredentialStore::write(const QString& key, const QString& secret) {
    // Thrown inside the coroutine, so the error surfaces when the task is awaited.
    checkAvailable();
    m_secrets.insert(key, secret);
    co_return;
}

QCoro::Task<void> MemoryCredentialStore::remove(const QString& key) {
    checkAvailable();
    m_secrets.remove(key);
    co_return;
}
