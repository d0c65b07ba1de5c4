/*
 * Forwards each call to another store with the prefix put before the key, and moves a secret found
 * only under the bare key. The other store is held by reference and must outlive this object.
 */
#include "prefixed_credential_store.h"

#include "failure.h"
#include "log.h"

PrefixedCredentialStore::PrefixedCredentialStore(CredentialStore& store, QString prefix)
    : m_store(store)
    , m_prefix(std::move(prefix)) {
}

QCoro::Task<std::optional<QString>> PrefixedCredentialStore::read(const QString& key) {
    const QString name = m_prefix + key;
    if (std::optional<QString> secret = co_await m_store.read(name))
        co_return secret;
    std::optional<QString> earlier = co_await m_store.read(key);
    if (!earlier)
        co_return std::nullopt;
    // The copy is written before the bare one is removed: if the write throws, the secret is still
    // under its old key and the next read tries the move again. The other order could lose it.
    co_await m_store.write(name, *earlier);
    try {
        co_await m_store.remove(key);
    } catch (const StoreError& failure) {
        // The prefixed copy is read first from now on; the bare one is only left behind.
        qCWarning(lcKeychain).noquote()
            << QStringLiteral("The secret moved to %1 stays under %2 too: %3")
                   .arg(name, key, failure.description());
    }
    qCDebug(lcKeychain).noquote() << QStringLiteral("Moved the secret %1 to %2").arg(key, name);
    co_return earlier;
}

QCoro::Task<void> PrefixedCredentialStore::write(const QString& key, const QString& secret) {
    co_await m_store.write(m_prefix + key, secret);
}

QCoro::Task<void> PrefixedCredentialStore::remove(const QString& key) {
    co_await m_store.remove(m_prefix + key);
}
