#include "card_fault_watch.h"
#include "fault_table.h"
#include "platform/credential_store.h"
#include "services/socket_manager.h"
#include "shell/start_up.h"
#include "support/card_session_fixture.h"
#include "support/fake_window_manager.h"
#include "support/run_task.h"
#include "support/secret_service_driver.h"
#include "virtual_time_runner.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// The session token lives in a real gnome-keyring-daemon on a D-Bus session of this test's own
// (tests/platform/own_keyring_session.sh). The daemon is ended; the next read makes D-Bus start a
// new one whose login keyring is locked, and with no display its password prompt cannot show. A
// minute later the member unlocks it, as the prompt would. The app runs in-process on the virtual
// clock against a scripted card API and the reference service's realtime link; what is stored is
// read by a process of its own, as the app's next start would find it.
//
// Each case runs in a process of its own (ctest runs them so), so that each meets the keychain
// for the first time as its fault has it.
class KeychainFaultTest : public QObject {
    Q_OBJECT

    CardSessionFixture m_card;
    SecretServiceDriver m_keyring;

    // Asked without starting one: whether a daemon serves the Secret Service now.
    static bool daemonRuns() {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            SecretServiceDriver::service);
    }

    QString preferenceFile() const { return m_card.stores->preferences().filePath(); }

    CardFaultWatch watchReadingElsewhere(const MyCardScreen& screen, const StoredSession& before) {
        return CardFaultWatch(m_card.clock, screen, before, [file = preferenceFile()] {
            return StoredSession::readElsewhere(file);
        });
    }

    // A minute of the fault, then the unlock; the card must show data from a check made after
    // it.
    void runThroughTheFault(FaultTable& table, FaultRow& row, const MyCardScreen& screen,
                            const CardFaultWatch& watch) {
        VirtualTimeRunner(m_card.clock, 500ms).runFor(60s);
        QVERIFY2(daemonRuns(), "D-Bus started no new keyring daemon");
        QVERIFY2(m_keyring.unlockLogin(SecretServiceDriver::ownKeyringPassword()),
                 qPrintable(m_keyring.error));
        m_card.record["ArkShopPoints"]["Points"] = 12600;
        watch.recordResume(
            table, row,
            [&] {
                return watch.cardIsUp() &&
                       screen.playerData()->arkShopPoints.value("Points", 0) == 12600 &&
                       watch.serviceSeesTheLink(*m_card.service);
            },
            "The card session did not resume within 120 s of the unlock");
    }

private slots:
    void initTestCase() {
        QVERIFY2(!SecretServiceDriver::ownKeyringPassword().isEmpty(),
                 "Run this test through tests/platform/own_keyring_session.sh");
        QVERIFY2(m_card.startService(), qPrintable(m_card.service->errorText()));
    }

    void init() {
        m_card.setUp();
        m_card.record = {{"TimedPermissions", Json::array()},
                         {"ArkShopPoints", {{"Points", 12500}}},
                         {"IsOnline", false}};
        // The system keychain in place of the fixture's in-memory one.
        CredentialStore::setInstance(nullptr);
    }

    void cleanup() { m_card.tearDown(); }

    void lockedAtStart() {
        FaultTable table(QStringLiteral("keychain_fault_test-locked_at_start"));
        FaultRow& row = table.start(QStringLiteral("keychain locked at start"));
        QVERIFY(StoredSession::saveElsewhere(
            preferenceFile(), m_card.service->issueToken(ReferenceService::somchaiDiscordId),
            m_card.eosId, QStringLiteral("somchai")));
        const auto before = StoredSession::readElsewhere(preferenceFile());
        QVERIFY(before && before->tokenDigest);
        QVERIFY2(m_keyring.endDaemon(), qPrintable(m_keyring.error));

        // The start-up as the module entry runs it, with the card screen as its root.
        QTemporaryDir assets, runtime;
        QFile env(assets.filePath(".env"));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write("API_BASE_URL=" + m_card.api->url("/ruvurav").toString().toUtf8() +
                  "\nSOCKET_SERVER_URL=" + m_card.service->socketServerUrl().toUtf8() + "\n");
        env.close();
        FakeWindowManager windowManager;
        std::unique_ptr<MyCardScreen> screen;
        QList<int> exitCodes;
        StartUp startUp(
            {assets.path(), runtime.filePath("velmora.lock"), &SocketManager::instance(),
             [&] { screen = std::make_unique<MyCardScreen>(SocketManager::instance()); },
             [&](int code) { exitCodes.append(code); }});
        TaskProbe<StartUp::Outcome> run(startUp.run());
        QTRY_VERIFY_WITH_TIMEOUT(run.isDone(), 30000);
        QVERIFY(!run.failure());
        QVERIFY(screen);
        QVERIFY(exitCodes.isEmpty());
        QVERIFY2(daemonRuns() && m_keyring.isLoginLocked() == true,
                 "The keychain the start-up met was not locked");

        runThroughTheFault(table, row, *screen, watchReadingElsewhere(*screen, *before));
    }

    void restartedMidSession() {
        FaultTable table(QStringLiteral("keychain_fault_test-restarted_mid_session"));
        FaultRow& row =
            table.start(QStringLiteral("keychain restarted mid-session (comes back locked)"));
        auto screen = m_card.openCard(QStringLiteral("somchai"));
        QVERIFY(m_card.waitForCard(*screen));
        const auto before = StoredSession::readElsewhere(preferenceFile());
        QVERIFY(before && before->tokenDigest);

        QVERIFY2(m_keyring.endDaemon(), qPrintable(m_keyring.error));
        runThroughTheFault(table, row, *screen, watchReadingElsewhere(*screen, *before));
    }
};

QTEST_MAIN(KeychainFaultTest)
#include "keychain_fault_test.moc"
