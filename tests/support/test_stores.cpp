#include "test_stores.h"

TestStores::TestStores()
    : _preferences(_directory.filePath(QStringLiteral("velmora.ini"))) {
    PreferenceStore::setInstance(&_preferences);
    CredentialStore::setInstance(&_credentials);
}

TestStores::~TestStores() {
    PreferenceStore::setInstance(nullptr);
    CredentialStore::setInstance(nullptr);
}
