/*
 * Starts two processes of the copied app back to back, five times over, and judges each pair by
 * three facts: one copy left normally with the second-instance line, the service lists a session
 * for the member, and the other copy still runs. The setup has to come first, since it starts the
 * service whose settings go into the copied tree. Failures of the three facts are gathered as
 * text, so that the result row is filled and saved before the closing checks can end the test. The
 * stored sign-in is read before the first trial and after the last, and both must be equal.
 */
#include "fault_table.h"
#include "stored_session.h"
#include "support/file_tree.h"
#include "support/reference_service.h"
#include "support/run_task.h"
#include "support/secret_service_driver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr int trials = 5;
// In milliseconds, and for each wait on its own: a trial whose two waits both run out spends 60 s
// on them.
constexpr int startWait = 30000;
const QByteArray secondInstanceLine = "App is already running. Focusing existing instance.";
} // namespace

// The real app, twice, started at the same moment against the reference service, with a
// remembered member: one copy must leave at once (exit code 0, its console line), the other
// must run and start the member's card session. The copies run the built tree, moved elsewhere
// with its own .env, on a D-Bus session of this test's own (tests/platform/own_keyring_session.sh)
// whose unlocked keyring holds the token. Real time throughout.
class SimultaneousStartFaultTest : public QObject {
    Q_OBJECT

    // The stores of this test and of the copies it starts; set before any store is used.
    QTemporaryDir m_home;
    // Members are initialised in declaration order, so this has to stay below m_home, whose path
    // it uses, and runs before any test slot.
    bool m_homeSet = [this] {
        return qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath("config").toUtf8());
    }();
    QTemporaryDir m_work;
    std::unique_ptr<ReferenceService> m_service;
    FaultTable m_table{QStringLiteral("simultaneous_start_fault_test")};

    QString program() const { return m_work.filePath("tree/velmora"); }

    // Asks the service afresh on each call, which lets it serve as a polled condition.
    int cardSessions() {
        const Json sessions = m_service->state().at("sessions");
        return int(std::count_if(sessions.begin(), sessions.end(), [](const Json& session) {
            return session.value("eos_id", std::string()) ==
                   ReferenceService::somchaiEosId.toStdString();
        }));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_homeSet);
        // The token the copies read goes into a keyring no other test uses.
        QVERIFY2(!SecretServiceDriver::ownKeyringPassword().isEmpty(),
                 "Run this test through tests/platform/own_keyring_session.sh");
        m_service = std::make_unique<ReferenceService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorText()));

        const QString notCopied = copyBuiltApp(QStringLiteral(VELMORA_TREE_DIR),
                                               m_work.filePath("tree"), m_service->dotEnv());
        QVERIFY2(notCopied.isEmpty(), qPrintable(notCopied));
    }

    void oneOfTwoCopiesStartedTogetherRuns() {
        FaultRow& row = m_table.start(
            QStringLiteral("two copies started at the same moment (%1 trials)").arg(trials));
        row.clock = QStringLiteral("real, slowest trial");
        StoredSession::saveSignedIn(*m_service);
        const StoredSession before = StoredSession::read();

        bool alive = true;
        bool resumed = true;
        std::chrono::milliseconds slowest{0};
        QStringList trouble;
        for (int trial = 1; trial <= trials; ++trial) {
            // Removes the session an earlier trial left; with it still listed, the wait for a
            // session below would succeed at once and prove nothing.
            m_service->admin("/sessions/drop",
                             {{"eosId", ReferenceService::somchaiEosId.toStdString()}});
            QProcess copies[2];
            QElapsedTimer sinceStart;
            sinceStart.start();
            // Both are started before either is waited for; waiting in this loop would give the
            // first copy a head start. Standard output stays captured, because the second-instance
            // line is looked for there.
            for (QProcess& copy : copies) {
                copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                copy.start(program());
            }
            for (QProcess& copy : copies)
                QVERIFY2(copy.waitForStarted(), qPrintable(copy.errorString()));

            const auto finished = [&copies] {
                return copies[0].state() == QProcess::NotRunning ||
                       copies[1].state() == QProcess::NotRunning;
            };
            const bool oneFinished = QTest::qWaitFor(finished, startWait);
            // With both copies ended, index 0 counts as leaving and copy 1 as staying, so `stayed`
            // comes out false. With neither ended, index 1 is picked, but `oneFinished` is false
            // and keeps `oneLeft` false.
            const int left = copies[0].state() == QProcess::NotRunning ? 0 : 1;
            QProcess& leaving = copies[left];
            QProcess& staying = copies[1 - left];
            const bool oneLeft = oneFinished && leaving.exitStatus() == QProcess::NormalExit &&
                                 leaving.exitCode() == 0 &&
                                 leaving.readAllStandardOutput().contains(secondInstanceLine);
            const bool sessionStarted =
                QTest::qWaitFor([this] { return cardSessions() > 0; }, startWait);
            const auto took = std::chrono::milliseconds(sinceStart.elapsed());
            // Taken after the wait for the session, so a copy that dies while its session starts
            // does not count as staying.
            const bool stayed = staying.state() == QProcess::Running;
            if (!oneLeft)
                trouble << QStringLiteral("trial %1: no copy left as a second instance").arg(trial);
            if (!sessionStarted)
                trouble << QStringLiteral("trial %1: no card session started").arg(trial);
            if (!stayed)
                trouble << QStringLiteral("trial %1: no copy kept running").arg(trial);
            alive = alive && stayed;
            resumed = resumed && oneLeft && sessionStarted;
            slowest = std::max(slowest, took);

            // Both must be gone before the next trial, or it would begin with a third copy
            // running. For the copy that already left, waitForFinished returns false at once and
            // kill does nothing.
            for (QProcess& copy : copies) {
                copy.terminate();
                if (!copy.waitForFinished(5000))
                    copy.kill();
                copy.waitForFinished(1000);
            }
        }
        row.alive = alive;
        row.resumed = resumed;
        // Left unset after any failed trial, whose time may include a wait that ran out.
        if (resumed)
            row.timeToResume = slowest;
        // An unreadable store gives an empty optional here, which is unequal to `before`, so the
        // row records the loss instead of an exception skipping the save.
        const auto now = StoredSession::tryRead();
        row.kept = now == before;
        m_table.save();

        QVERIFY2(trouble.isEmpty(), qPrintable(trouble.join(QStringLiteral("; "))));
        QVERIFY2(*row.kept, qPrintable(now ? now->describe() : "unreadable"));
    }
};

QTEST_GUILESS_MAIN(SimultaneousStartFaultTest)
#include "simultaneous_start_fault_test.moc"
