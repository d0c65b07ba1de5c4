#pragma once

#include "memory_credential_store.h"
#include "preference_store.h"

#include <QTemporaryDir>

// A private preference file and an in-memory credential store, installed as the process-wide
// stores for as long as this object lives.
class TestStores {
public:
    TestStores();
    ~TestStores();

    PreferenceStore& preferences() { return _preferences; }
    MemoryCredentialStore& credentials() { return _credentials; }
    QString directory() const { return _directory.path(); }

private:
    QTemporaryDir _directory;
    PreferenceStore _preferences;
    MemoryCredentialStore _credentials;
};
