#include "fault_table.h"
#include "platform/raise_request.h"
#include "platform/single_instance.h"
#include "stored_session.h"
#include "support/connection_burst.h"
#include "support/file_tree.h"
#include "support/reference_service.h"
#include "support/run_task.h"
#include "support/secret_service_driver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace std::chrono_literals;

namespace {
// As a member's desktop has it, and as many connections as sank the channels there.
constexpr rlim_t programFileLimit = 1024;
constexpr int burstSize = 1100;
constexpr int startWait = 30000;
constexpr int resumeWait = 15000;

// Starts `program` as its own run would, with the file limit lowered.
void startLimited(QProcess& process, const QString& program, const QStringList& arguments) {
    process.setChildProcessModifier([] {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::min(limit.rlim_max, programFileLimit);
        setrlimit(RLIMIT_NOFILE, &limit);
    });
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
}

void stop(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(20000))
        process.kill();
    process.waitForFinished(1000);
}
} // namespace

// A process of the member's own opens 1,100 connections to a channel of a real program whose
// file limit is 1,024, holds them for a second and lets go: the background runner's session
// channel (`velmora-session run`, with a session started) and the window app's raise channel
// (`velmora`, offscreen, with a remembered member). The program must live through it, keep what
// is stored, and its channel must answer again: a status check, a raise request. The programs
// run the built tree copied elsewhere with its own .env, on a D-Bus session of this test's own
// (tests/platform/own_keyring_session.sh). Real time throughout.
class ConnectionBurstFaultTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    std::unique_ptr<ReferenceService> m_service;
    FaultTable m_table{QStringLiteral("connection_burst_fault_test")};

    QString program(const QString& name) const { return m_work.filePath("tree/" + name); }

    int session(const QString& command) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program(QStringLiteral("velmora-session")), {command});
        if (!process.waitForFinished(90000))
            process.kill();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Holds the burst against `channel` for a second, lets it go, and waits for `answers`; the
    // time from the release until it did, none when it did not within resumeWait.
    std::optional<std::chrono::milliseconds> burstAndResume(const QString& channel,
                                                            const std::function<bool()>& answers) {
        ConnectionBurst burst(channel, burstSize);
        const int connected = burst.open(startWait);
        qInfo() << connected << "of" << burstSize << "connections got through to" << channel;
        QTest::qWait(1000);
        burst.release();
        QElapsedTimer sinceRelease;
        sinceRelease.start();
        while (sinceRelease.elapsed() < resumeWait) {
            if (answers())
                return std::chrono::milliseconds(sinceRelease.elapsed());
            QTest::qWait(100);
        }
        return std::nullopt;
    }

    // Fills in the row once the burst is over; gives what is stored now, for a message.
    QString finish(FaultRow& row, bool alive, std::optional<std::chrono::milliseconds> resumed,
                   const StoredSession& before) {
        row.alive = alive;
        row.resumed = resumed.has_value();
        row.timeToResume = resumed;
        const auto now = StoredSession::tryRead();
        row.kept = now == before;
        m_table.save();
        return now ? now->describe() : QStringLiteral("unreadable");
    }

private slots:
    void initTestCase() {
        QVERIFY2(!SecretServiceDriver::ownKeyringPassword().isEmpty(),
                 "Run this test through tests/platform/own_keyring_session.sh");
        // The burst's own process needs more descriptors than the programs may have.
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, burstSize + 256);
        QVERIFY(setrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur > rlim_t(burstSize) + 16);
        qputenv("VELMORA_SESSION_REPEAT_MS", "1000");

        m_service = std::make_unique<ReferenceService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorText()));
        const QString notCopied = copyBuiltApp(QStringLiteral(VELMORA_TREE_DIR),
                                               m_work.filePath("tree"), m_service->dotEnv());
        QVERIFY2(notCopied.isEmpty(), qPrintable(notCopied));
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_TREE_DIR "/velmora-session"),
                            program(QStringLiteral("velmora-session"))));

        StoredSession::saveSignedIn(*m_service);
    }

    void theRunnersChannelOutlivesABurst() {
        FaultRow& row = m_table.start(
            QStringLiteral("%1 connections to the background runner's channel (file limit %2)")
                .arg(burstSize)
                .arg(programFileLimit));
        row.clock = QStringLiteral("real");
        const StoredSession before = StoredSession::read();
        QProcess runner;
        startLimited(runner, program(QStringLiteral("velmora-session")), {QStringLiteral("run")});
        QVERIFY2(runner.waitForStarted(), qPrintable(runner.errorString()));
        QCOMPARE(session(QStringLiteral("start")), 0);

        const auto resumed = burstAndResume(
            QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath("velmora-session.sock"),
            [this] { return session(QStringLiteral("status")) == 0; });
        const QString stored = finish(row, runner.state() == QProcess::Running, resumed, before);

        const int stopped = session(QStringLiteral("stop"));
        stop(runner);
        QVERIFY(*row.alive);
        QVERIFY2(*row.resumed, "the runner's channel did not answer after the burst");
        QVERIFY2(*row.kept, qPrintable(stored));
        QCOMPARE(stopped, 0);
    }

    void theWindowAppsRaiseChannelOutlivesABurst() {
        FaultRow& row =
            m_table.start(QStringLiteral("%1 connections to the window app's raise channel (file "
                                         "limit %2)")
                              .arg(burstSize)
                              .arg(programFileLimit));
        row.clock = QStringLiteral("real");
        const StoredSession before = StoredSession::read();
        const QString channel = SingleInstance().raiseChannelName();
        QFile::remove(channel);
        QProcess app;
        startLimited(app, program(QStringLiteral("velmora")), {});
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
        QVERIFY2(QTest::qWaitFor([&channel] { return QFile::exists(channel); }, startWait),
                 "the window app did not open its raise channel");

        const auto resumed = burstAndResume(
            channel, [&channel] { return runTask(RaiseRequest::send(channel, 1s)); });
        const QString stored = finish(row, app.state() == QProcess::Running, resumed, before);

        stop(app);
        QVERIFY(*row.alive);
        QVERIFY2(*row.resumed, "the raise channel did not answer after the burst");
        QVERIFY2(*row.kept, qPrintable(stored));
    }

    void cleanupTestCase() { m_service.reset(); }
};

QTEST_GUILESS_MAIN(ConnectionBurstFaultTest)
#include "connection_burst_fault_test.moc"
