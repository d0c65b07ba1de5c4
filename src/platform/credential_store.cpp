/*
 * Resolves the process-wide secret store: a replacement while one is set, otherwise a keychain
 * store created on first use.
 */
#include "credential_store.h"

#include "keychain_credential_store.h"

namespace {
CredentialStore* overriddenStore = nullptr;
}

CredentialStore& CredentialStore::instance() {
    if (overriddenStore)
        return *overriddenStore;
    static KeychainCredentialStore store;
    return store;
}

void CredentialStore::setInstance(CredentialStore* store) {
    overriddenStore = store;
}
