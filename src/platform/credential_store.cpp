#include "credential_store.h"

#include "keychain_credential_store.h"

#ifdef Q_OS_WIN
#include "prefixed_credential_store.h"
#endif

namespace {
CredentialStore* overriddenStore = nullptr;
}

CredentialStore& CredentialStore::instance() {
    if (overriddenStore)
        return *overriddenStore;
    static KeychainCredentialStore keychain;
#ifdef Q_OS_WIN
    // The Credential Manager names an entry by its key alone, which any program can read and
    // overwrite as its own; the app's entries carry its name. The Secret Service already keeps
    // the service name beside the key.
    static PrefixedCredentialStore store(keychain, QStringLiteral("velmora/"));
    return store;
#else
    return keychain;
#endif
}

void CredentialStore::setInstance(CredentialStore* store) {
    overriddenStore = store;
}
