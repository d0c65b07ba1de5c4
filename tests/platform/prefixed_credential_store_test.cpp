#include "platform/keychain_credential_store.h"
#include "platform/prefixed_credential_store.h"

#include "support/run_task.h"
#include <QScopeGuard>
#include <QTest>
#include <QUuid>

// Against the real Secret Service of the session, under a service name of its own: the bare
// name is where earlier versions kept a secret, the prefixed one where this one keeps it.
class PrefixedCredentialStoreTest : public QObject {
    Q_OBJECT

private slots:
    void readsAndWritesUnderThePrefixedName() {
        KeychainCredentialStore keychain(QStringLiteral("velmora-test"));
        PrefixedCredentialStore store(keychain, QStringLiteral("velmora/"));
        const QString key = QUuid::createUuid().toString();

        runTask(store.write(key, "secret"));
        QCOMPARE(runTask(keychain.read("velmora/" + key)), std::optional<QString>("secret"));
        QCOMPARE(runTask(keychain.read(key)), std::nullopt);
        QCOMPARE(runTask(store.read(key)), std::optional<QString>("secret"));
        runTask(store.remove(key));
        QCOMPARE(runTask(keychain.read("velmora/" + key)), std::nullopt);
        QCOMPARE(runTask(store.read(key)), std::nullopt);
    }

    void theFirstReadMovesASecretFromTheBareName_data() {
        QTest::addColumn<QString>("bare");
        QTest::addColumn<QString>("prefixed");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("bareAfter");
        QTest::newRow("only under the bare name: moved") << "earlier"
                                                         << ""
                                                         << "earlier"
                                                         << "";
        // The bare entry may be another program's: it is not touched.
        QTest::newRow("under both: the prefixed one") << "other"
                                                      << "own"
                                                      << "own"
                                                      << "other";
        QTest::newRow("under neither") << ""
                                       << ""
                                       << ""
                                       << "";
    }
    void theFirstReadMovesASecretFromTheBareName() {
        QFETCH(QString, bare);
        QFETCH(QString, prefixed);
        QFETCH(QString, read);
        QFETCH(QString, bareAfter);
        KeychainCredentialStore keychain(QStringLiteral("velmora-test"));
        PrefixedCredentialStore store(keychain, QStringLiteral("velmora/"));
        const QString key = QUuid::createUuid().toString();
        const auto removeBoth = qScopeGuard([&] {
            runTask(keychain.remove(key));
            runTask(keychain.remove("velmora/" + key));
        });
        if (!bare.isEmpty())
            runTask(keychain.write(key, bare));
        if (!prefixed.isEmpty())
            runTask(keychain.write("velmora/" + key, prefixed));

        const auto optional = [](const QString& text) {
            return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        };
        QCOMPARE(runTask(store.read(key)), optional(read));
        QCOMPARE(runTask(keychain.read("velmora/" + key)), optional(read));
        QCOMPARE(runTask(keychain.read(key)), optional(bareAfter));
        QCOMPARE(runTask(store.read(key)), optional(read));
    }
};

QTEST_GUILESS_MAIN(PrefixedCredentialStoreTest)
#include "prefixed_credential_store_test.moc"
