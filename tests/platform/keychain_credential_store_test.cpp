#include "platform/failure.h"
#include "platform/keychain_credential_store.h"
#include "support/secret_service_driver.h"

#include "support/run_task.h"
#include <QTest>
#include <QUuid>

namespace {

QString freshKey() {
    return QStringLiteral("SessionToken-") + QUuid::createUuid().toString();
}

} // namespace

// Runs against the real Secret Service of the session (scripts/test starts an unlocked
// gnome-keyring-daemon), or in one of the sessions of its own that tests/platform/CMakeLists.txt
// sets up: a bus without a Secret Service (VELMORA_EXPECT_NO_KEYCHAIN), a keyring of its own
// that the test may lock and restart (VELMORA_OWN_KEYRING_PASSWORD), a Secret Service without a
// default collection (VELMORA_EXPECT_NO_DEFAULT_COLLECTION).
class KeychainCredentialStoreTest : public QObject {
    Q_OBJECT

    bool expectUnreachable() const {
        return qEnvironmentVariableIsSet("VELMORA_EXPECT_NO_KEYCHAIN");
    }
    bool expectNoDefaultCollection() const {
        return qEnvironmentVariableIsSet("VELMORA_EXPECT_NO_DEFAULT_COLLECTION");
    }
    QByteArray ownKeyringPassword() const { return SecretServiceDriver::ownKeyringPassword(); }

private slots:
    void roundTripsASecret() {
        if (expectUnreachable() || expectNoDefaultCollection())
            QSKIP("this run checks a keychain that cannot keep secrets");
        KeychainCredentialStore store(QStringLiteral("velmora-test"));
        const QString key = freshKey();

        QCOMPARE(runTask(store.read(key)), std::nullopt);
        runTask(store.write(key, QString::fromUtf8("eyJ.ทดสอบ.sig")));
        QCOMPARE(runTask(store.read(key)),
                 std::optional<QString>(QString::fromUtf8("eyJ.ทดสอบ.sig")));
        runTask(store.write(key, "second"));
        QCOMPARE(runTask(store.read(key)), std::optional<QString>("second"));
        runTask(store.remove(key));
        QCOMPARE(runTask(store.read(key)), std::nullopt);
        runTask(store.remove(key));
    }

    void unreachableKeychainFailsInsteadOfReadingAsEmpty() {
        if (!expectUnreachable())
            QSKIP("needs a session without a Secret Service");
        KeychainCredentialStore store(QStringLiteral("velmora-test"));
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(store.read("SessionToken")));
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(store.write("SessionToken", "t")));
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(store.remove("SessionToken")));
    }

    // A locked collection hides its items: the Secret Service answers a search as if there were
    // none, and a removal finds nothing to remove.
    void lockedKeychainFailsInsteadOfReadingAsEmpty() {
        if (ownKeyringPassword().isEmpty())
            QSKIP("needs a keyring of its own to lock");
        KeychainCredentialStore store(QStringLiteral("velmora-test"));
        const QString key = freshKey();
        runTask(store.write(key, "kept"));

        SecretServiceDriver driver;
        UnlockOnExit unlockAgain;
        QVERIFY2(driver.lockLogin(), qPrintable(driver.error));
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(store.read(key)));
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(store.read(freshKey())));
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(store.write(freshKey(), "new")));
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(store.remove(key)));

        QVERIFY2(driver.unlockLogin(ownKeyringPassword()), qPrintable(driver.error));
        QCOMPARE(runTask(store.read(key)), std::optional<QString>("kept"));
        QCOMPARE(runTask(store.read(freshKey())), std::nullopt);
        runTask(store.remove(key));
    }

    // The daemon went away; the one D-Bus starts in its place opens the keyring locked.
    void restartedKeyringDaemonFailsUntilTheKeyringIsUnlocked() {
        if (ownKeyringPassword().isEmpty())
            QSKIP("needs a keyring daemon of its own to end");
        KeychainCredentialStore store(QStringLiteral("velmora-test"));
        const QString key = freshKey();
        runTask(store.write(key, "kept"));

        SecretServiceDriver driver;
        UnlockOnExit unlockAgain;
        QVERIFY2(driver.endDaemon(), qPrintable(driver.error));
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(store.read(key)));
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(store.read(freshKey())));

        QVERIFY2(driver.unlockLogin(ownKeyringPassword()), qPrintable(driver.error));
        QCOMPARE(runTask(store.read(key)), std::optional<QString>("kept"));
        runTask(store.remove(key));
    }

    void keychainWithoutADefaultCollectionFails() {
        if (!expectNoDefaultCollection())
            QSKIP("needs a Secret Service without a default collection");
        KeychainCredentialStore store(QStringLiteral("velmora-test"));
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(store.read("SessionToken")));
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(store.write("SessionToken", "t")));
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(store.remove("SessionToken")));
    }
};

QTEST_GUILESS_MAIN(KeychainCredentialStoreTest)
#include "keychain_credential_store_test.moc"
