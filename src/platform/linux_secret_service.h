#pragma once

#include <QCoroTask>

// What QtKeychain does not tell about the Secret Service (the Linux keychain): a locked collection
// and a missing default collection answer a lookup as if no secret were stored, and a removal
// from a locked collection "succeeds" without removing anything.
class LinuxSecretService {
public:
    // Throws StoreError unless the collection QtKeychain stores into (the default one) exists and
    // is unlocked. Returns at once when QtKeychain keeps its secrets in KWallet instead.
    static QCoro::Task<void> requireOpenDefaultCollection();

    // After a failure: QtKeychain's libsecret keeps one connection with its transfer session for
    // the whole process, and when the daemon is replaced (it restarted, or D-Bus started a new
    // one) that session is gone and every later read fails. Dropping the connection makes the
    // next call open a fresh one.
    static void dropConnection();
};
