#include "background/runner_presence.h"
#include "card/claim_schedule.h"
#include "card/my_card_screen.h"
#include "platform/app_lifecycle.h"
#include "platform/dotenv.h"
#include "services/eos_service.h"
#include "services/socket_manager.h"
#include "session/auth_session.h"
#include "session/device_info.h"
#include "support/own_runtime_folder.h"
#include "support/reference_service.h"
#include "support/run_task.h"
#include "support/session_program.h"
#include "support/virtual_clock.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace std::chrono_literals;

namespace {

const QString eosId = ReferenceService::somchaiEosId;
// How far back the service moves the session: the member has been online this long, and the
// next claim falls due 10 s later.
constexpr qint64 onlineSeconds = 1780;

} // namespace

// The window app in this process and the background runner velmora-session as a process of its
// own, one device against the reference service, with the keychain and preference file they
// share: a hand-over either way keeps the service's session, its start and its claim schedule.
// The window runs on virtual time; the service's clock is moved with it by its admin interface.
class SessionHandoverTest : public QObject {
    Q_OBJECT

    // Starts at the real time, so that the service's times read true in it.
    VirtualClock m_clock{QDateTime::currentMSecsSinceEpoch() * 1000};
    // The runner's channel and lock live in the user's runtime folder; this one is the test's.
    OwnRuntimeFolder m_runtime;
    QTemporaryDir m_home;
    std::unique_ptr<ReferenceService> m_service;
    std::unique_ptr<SessionProgram> m_program;
    QString m_deviceId;

    // The member's one card session at the service.
    Json heldSession() {
        const Json state = m_service->state();
        Json found;
        for (const Json& row : state["sessions"])
            if (row["eos_id"] == eosId.toStdString()) {
                if (!found.is_null())
                    return Json("more than one");
                found = row;
            }
        return found;
    }

    std::optional<qint64> lastClaimAt() {
        const Json state = m_service->state();
        for (const Json& row : state["players"])
            if (row["eos_id"] == eosId.toStdString() && row["last_claim_at"].is_number())
                return row["last_claim_at"].get<qint64>();
        return std::nullopt;
    }

    // When the session's next claim falls due, on the service's clock: both the counted
    // session and the time since the last claim have reached 1790 s.
    qint64 dueAt(const Json& session) {
        return std::max(session["counting_since"].get<qint64>(), lastClaimAt().value_or(0)) +
               1'790'000;
    }

    // Lets the window's time run, in steps too small to move its heartbeat or the service's
    // clock much ahead, until `ready` or 20 s of real time.
    bool runWindowUntil(const std::function<bool()>& ready) {
        for (int step = 0; step < 1000 && !ready(); ++step) {
            m_clock.advance(20ms);
            QTest::qWait(20);
        }
        return ready();
    }

    bool waitForCard(const MyCardScreen& screen) {
        return runWindowUntil([&screen] {
            return screen.view() == MyCardScreen::View::Card &&
                   SocketManager::instance().isConnected() && !screen.isCheckInFlight() &&
                   !screen.hasReloadPending();
        });
    }

    // Moves the service's clock and the window's together, a second at a time, until a claim
    // after `before` was credited or `seconds` have passed; gives the claim's time.
    std::optional<qint64> runBothUntilClaimed(std::optional<qint64> before, int seconds) {
        for (int second = 0; second < seconds; ++second) {
            m_service->admin(QStringLiteral("/clock/advance"), {{"seconds", 1}});
            m_clock.advance(1s);
            QTest::qWait(20);
            if (const std::optional<qint64> claimed = lastClaimAt(); claimed != before)
                return claimed;
        }
        return std::nullopt;
    }

    int runSession(const QString& command) {
        QProcess process;
        process.start(m_program->path(), {command});
        process.waitForFinished(90000);
        if (process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_runtime.isValid());
        QVERIFY(m_home.isValid());
        // The preference file, the same for both sides.
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("VELMORA_SESSION_REPEAT_MS", "300");

        m_service = std::make_unique<ReferenceService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorText()));
        m_program = std::make_unique<SessionProgram>(QStringLiteral(VELMORA_SESSION_PROGRAM),
                                                     m_home.filePath(QStringLiteral("tree")),
                                                     m_service->dotEnv());
        QVERIFY(m_program->isInstalled());
        DotEnv::instance().loadText(m_service->dotEnv());
        AppLifecycle::instance().setResumed(true);

        // As the window's sign-in leaves the stores: its device identity read first.
        m_deviceId = runTask(getDeviceInfo()).deviceId;
        const QString token = m_service->issueToken(ReferenceService::somchaiDiscordId);
        runTask(AuthSession::save(
            token, {{"id", "1"}, {"username", "somchai"}, {"eos_id", eosId.toStdString()}}, true));
        runTask(EosService::saveEosId(eosId));
        runTask(EosService::savePlayerName(QStringLiteral("สมชาย ใจดี")));
    }

    void cleanup() {
        SocketManager::instance().clearAuthentication();
        VirtualClock::drainEvents();
        runSession(QStringLiteral("stop"));
        m_service->admin(QStringLiteral("/sessions/drop"), {{"eosId", eosId.toStdString()}});
    }

    void theWindowTakesUpTheRunnersSession() {
        QCOMPARE(runSession(QStringLiteral("start")), 0);
        QVERIFY(RunnerPresence::runningPid() != 0);
        m_service->admin(QStringLiteral("/sessions/shift"),
                         {{"eosId", eosId.toStdString()}, {"seconds", onlineSeconds}});
        const Json held = heldSession();
        QVERIFY(held.is_object());
        QCOMPARE(QString::fromStdString(held["hwid"].get<std::string>()), m_deviceId);
        const qint64 due = dueAt(held);
        const std::optional<qint64> claimedBefore = lastClaimAt();

        MyCardScreen screen(SocketManager::instance());
        QVERIFY(waitForCard(screen));

        // The runner is gone, and the service's session is the one it held.
        QCOMPARE(RunnerPresence::runningPid(), 0);
        const Json taken = heldSession();
        QVERIFY(taken.is_object());
        for (const char* column : {"hwid", "created_at", "counting_since"})
            QVERIFY2(taken[column] == held[column], column);
        // The window's session time and its next claim run from that session's start.
        QVERIFY(screen.sessionStart());
        QCOMPARE(screen.sessionStart()->toMSecsSinceEpoch(), held["counting_since"].get<qint64>());
        QCOMPARE(screen.claimSchedule().nextClaimDue(), std::optional(due));

        const std::optional<qint64> claimed = runBothUntilClaimed(claimedBefore, 60);
        QVERIFY2(claimed, "no claim within a minute of the hand-over");
        QVERIFY(*claimed >= due);
        QVERIFY(*claimed < due + 30'000);
    }

    void theRunnerTakesUpTheWindowsSession() {
        auto screen = std::make_unique<MyCardScreen>(SocketManager::instance());
        QVERIFY(waitForCard(*screen));
        m_service->admin(QStringLiteral("/sessions/shift"),
                         {{"eosId", eosId.toStdString()}, {"seconds", onlineSeconds}});
        const Json held = heldSession();
        QVERIFY(held.is_object());
        const qint64 due = dueAt(held);
        const std::optional<qint64> claimedBefore = lastClaimAt();

        // The window closes as the app's close leaves the service: the session held.
        screen.reset();
        SocketManager::instance().clearAuthentication();
        VirtualClock::drainEvents();
        QCOMPARE(runSession(QStringLiteral("start")), 0);

        const Json taken = heldSession();
        QVERIFY(taken.is_object());
        for (const char* column : {"hwid", "created_at", "counting_since"})
            QVERIFY2(taken[column] == held[column], column);

        // The runner claims once the service's clock reaches the claim that was due in the
        // window: it runs on real time, and each step of the clock is within the session's
        // time-out, so its heartbeats keep the session.
        std::optional<qint64> claimed;
        for (int step = 0; step < 12 && !claimed; ++step) {
            m_service->admin(QStringLiteral("/clock/advance"), {{"seconds", 5}});
            for (int wait = 0; wait < 20 && !claimed; ++wait) {
                QTest::qWait(50);
                if (const std::optional<qint64> last = lastClaimAt(); last != claimedBefore)
                    claimed = last;
            }
        }
        QVERIFY2(claimed, "no claim within a minute of the service's time after the hand-over");
        QVERIFY(*claimed >= due);
        QVERIFY(*claimed < due + 30'000);
    }

    void cleanupTestCase() {
        SocketManager::instance().dispose();
        runTask(AuthSession::clear());
        m_service.reset();
    }
};

QTEST_GUILESS_MAIN(SessionHandoverTest)
#include "session_handover_test.moc"
