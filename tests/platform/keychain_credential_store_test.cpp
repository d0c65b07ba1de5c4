#include "failure.h"
#include "keychain_credential_store.h"

#include "run_task.h"
#include <QTest>
#include <QUuid>

// Runs against the real Secret Service of the session (scripts/test starts an unlocked
// gnome-keyring-daemon), or, with VELMORA_EXPECT_NO_KEYCHAIN set, against a bus without one.
class KeychainCredentialStoreTest : public QObject {
    Q_OBJECT

    bool expectUnreachable() const {
        return qEnvironmentVariableIsSet("VELMORA_EXPECT_NO_KEYCHAIN");
    }

private slots:
    void roundTripsASecret() {
        if (expectUnreachable())
            QSKIP("this run checks the unreachable keychain");
        KeychainCredentialStore store(QStringLiteral("velmora-test"));
        const QString key = QStringLiteral("SessionToken-") + QUuid::createUuid().toString();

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
};

QTEST_GUILESS_MAIN(KeychainCredentialStoreTest)
#include "keychain_credential_store_test.moc"
