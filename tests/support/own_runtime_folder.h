#pragma once

#include <QTemporaryDir>

// A runtime folder ($XDG_RUNTIME_DIR) of the test's own, this user's alone as the desktop makes
// it, so that the channels and locks a test opens there meet no other test's. The variable
// names it from construction on.
class OwnRuntimeFolder {
public:
    OwnRuntimeFolder();

    // The folder was made and named.
    bool isValid() const { return m_valid; }
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    bool m_valid = false;
};
