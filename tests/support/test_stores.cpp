/*
 * Points the process-wide stores at this object's members, and back to null before those members
 * are destroyed.
 */
#include "test_stores.h"

TestStores::TestStores()
    : m_preferences(m_directory.filePath(QStringLiteral("velmora.ini"))) {
    PreferenceStore::setInstance(&m_preferences);
    CredentialStore::setInstance(&m_credentials);
}

TestStores::~TestStores() {
    PreferenceStore::setInstance(nullptr);
    CredentialStore::setInstance(nullptr);
}
