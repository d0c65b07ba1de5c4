#pragma once

#include "memory_credential_store.h"
#include "platform/preference_store.h"

#include <QTemporaryDir>

// A private preference file and an in-memory credential store, installed as the process-wide
// stores for as long as this object lives.
class TestStores {
public:
    TestStores();
    ~TestStores();

    PreferenceStore& preferences() { return m_preferences; }
    MemoryCredentialStore& credentials() { return m_credentials; }
    QString directory() const { return m_directory.path(); }

private:
    QTemporaryDir m_directory;
    PreferenceStore m_preferences;
    MemoryCredentialStore m_credentials;
};
