#include "platform/credential_store.h"
#include "platform/keychain_credential_store.h"

#include "support/run_task.h"
#include <QTest>

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

namespace {

// Whether the Credential Manager holds a generic credential under `target`, asked directly.
bool holds(const QString& target) {
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(reinterpret_cast<LPCWSTR>(target.utf16()), CRED_TYPE_GENERIC, 0, &credential))
        return false;
    CredFree(credential);
    return true;
}

} // namespace

// The app's store in the Credential Manager of a Wine prefix, whose entries the test reads
// through the Windows API.
class WindowsCredentialStoreTest : public QObject {
    Q_OBJECT

private slots:
    void theTokenIsKeptUnderTheAppsOwnName() {
        CredentialStore& store = CredentialStore::instance();
        runTask(store.write("SessionToken", "eyJ.first.sig"));
        QVERIFY(holds("velmora/SessionToken"));
        QVERIFY(!holds("SessionToken"));
        QCOMPARE(runTask(store.read("SessionToken")), std::optional<QString>("eyJ.first.sig"));
        runTask(store.remove("SessionToken"));
        QVERIFY(!holds("velmora/SessionToken"));
        QCOMPARE(runTask(store.read("SessionToken")), std::nullopt);
    }

    // Earlier versions kept the token under the bare key, as the keychain library names an entry
    // by its key alone.
    void theFirstReadMovesATokenStoredUnderTheBareName() {
        KeychainCredentialStore earlier;
        runTask(earlier.write("SessionToken", "eyJ.earlier.sig"));
        QVERIFY(holds("SessionToken"));

        CredentialStore& store = CredentialStore::instance();
        QCOMPARE(runTask(store.read("SessionToken")), std::optional<QString>("eyJ.earlier.sig"));
        QVERIFY(holds("velmora/SessionToken"));
        QVERIFY(!holds("SessionToken"));
        QCOMPARE(runTask(store.read("SessionToken")), std::optional<QString>("eyJ.earlier.sig"));
        runTask(store.remove("SessionToken"));
    }
};

QTEST_GUILESS_MAIN(WindowsCredentialStoreTest)
#include "windows_credential_store_test.moc"
