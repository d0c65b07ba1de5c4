#include "background/android_online_transport.h"
#include "background/online_card_worker.h"
#include "card/my_card_screen.h"
#include "card_fault_watch.h"
#include "fault_table.h"
#include "platform/dotenv.h"
#include "platform/socketio/socket_io_test_server.h"
#include "services/eos_service.h"
#include "services/socket_manager.h"
#include "session/auth_session.h"
#include "support/clocked_card_service.h"
#include "support/run_task.h"
#include "support/scripted_http_server.h"
#include "support/test_stores.h"
#include "support/test_tokens.h"
#include "support/virtual_clock.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

const QString eosId = QStringLiteral("0002a1b2c3d4e5f60718293a4b5c6d01");
constexpr auto runTime = 2h;
// The service's clock starts 0.4 s past a whole second, so that its Dates trail it by that much.
constexpr qint64 serviceStartMicroseconds = 1'797'940'800'400'000;

// Runs the event loop until `done` holds, for at most five seconds of real time: the loopback
// round trips take no virtual time.
bool settle(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    // Wakes the wait below, which would otherwise sleep until some event came.
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (waited.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace

// The device's clock is set hours or minutes off the service's, which judges every claim by its
// own. For two hours of virtual time the app claims exactly when the service would credit the
// claim: none is refused for coming early and none is withheld. Both sides run in-process on the
// virtual clock: the window app's card screen (ticking every second) and the background worker
// (ticked every 10 s, as its runner does), against a card API that keeps the session by its own
// clock and the genuine socket.io server.
class ClockOffsetFaultTest : public QObject {
    Q_OBJECT

    // One clock for the whole run: the process-wide realtime link keeps the timers it made.
    VirtualClock m_clock{serviceStartMicroseconds};
    // Pings hours apart: two hours of virtual time pass in a few seconds.
    SocketIoTestServer m_realtime{3h, 3h};
    FaultTable m_table{QStringLiteral("clock_offset_fault_test")};
    std::unique_ptr<TestStores> m_stores;
    std::unique_ptr<ScriptedHttpServer> m_api;
    std::unique_ptr<ClockedCardService> m_service;
    // What the worker reported as errors; a member, as the worker may outlive a failed case.
    QStringList m_workerErrors;

    void storeSession() {
        runTask(AuthSession::save(TestTokens::usable("100000000000000001"),
                                  {{"id", "100000000000000001"},
                                   {"username", "somchai"},
                                   {"eos_id", eosId.toStdString()}},
                                  true));
        runTask(EosService::saveEosId(eosId));
        runTask(EosService::savePlayerName(QStringLiteral("สมชาย")));
    }

    // The card screen from the stored session, ticking every second.
    bool runCardScreen(bool& alive) {
        auto screen = std::make_unique<MyCardScreen>(SocketManager::instance());
        const auto idle = [&] {
            return !screen->isCheckInFlight() && !screen->hasReloadPending() &&
                   !screen->isClaimInFlight();
        };
        if (!settle([&] {
                return screen->view() == MyCardScreen::View::Card &&
                       SocketManager::instance().isConnected() && idle();
            }))
            return false;
        CardFaultWatch watch(m_clock, *screen);
        for (auto run = 0s; run < runTime; run += 1s) {
            m_clock.advance(1s);
            if (!settle(idle))
                return false;
        }
        alive = watch.keptTicking() && screen->view() == MyCardScreen::View::Card;
        screen.reset();
        SocketManager::instance().clearAuthentication();
        VirtualClock::drainEvents();
        return true;
    }

    // The background worker over the configuration the window app hands it, ticked every 10 s.
    bool runWorker(bool& alive) {
        const auto config = std::make_shared<Json>(
            Json{{"apiUrl", m_api->url("/ruvurav").toString().toStdString()},
                 {"socketUrl", m_realtime.url().toString().toStdString()},
                 {"token", TestTokens::usable("100000000000000001").toStdString()},
                 {"eosId", eosId.toStdString()},
                 {"hwid", "INSTALL-clock-offset"},
                 {"version", "3.1.1.0"},
                 {"playerName", "สมชาย"}});
        const auto transport = std::make_shared<AndroidOnlineTransport>(
            config, [] {}, [](const Json&) {}, [](const Json&) {});
        const auto worker =
            std::make_shared<OnlineCardWorker>(transport, [this](const Json& event) {
                if (event["event"] == "error")
                    m_workerErrors << QString::fromStdString(event["message"].get<std::string>());
            });
        for (auto run = 0s; run < runTime; run += 10s) {
            TaskProbe<void> tick(worker->tick());
            if (!settle([&] { return tick.isDone(); }))
                return false;
            m_clock.advance(10s);
        }
        alive = !worker->isStopped();
        runTask(worker->stop());
        return true;
    }

private slots:
    void initTestCase() { QVERIFY2(m_realtime.isRunning(), qPrintable(m_realtime.startFailure())); }

    void init() {
        // Each case starts with the device's clock right again, 0.4 s past a second.
        m_clock.setWallMicroseconds(serviceStartMicroseconds +
                                    m_clock.monotonicMilliseconds() * 1000);
        m_stores = std::make_unique<TestStores>();
        m_api = std::make_unique<ScriptedHttpServer>();
        m_service = std::make_unique<ClockedCardService>(*m_api, m_clock);
        DotEnv::instance().loadText("API_BASE_URL=" + m_api->url("/ruvurav").toString().toUtf8() +
                                    "\nSOCKET_SERVER_URL=" + m_realtime.url().toString().toUtf8() +
                                    "\n");
        m_workerErrors.clear();
        storeSession();
    }

    void cleanup() {
        m_service.reset();
        m_api.reset();
        m_stores.reset();
    }

    void claimsGoOutWhenTheServiceCreditsThem_data() {
        QTest::addColumn<bool>("worker");
        QTest::addColumn<int>("offsetMinutes");
        QTest::addColumn<QString>("fault");
        const QList<QPair<int, QString>> offsets{{120, QStringLiteral("2 h fast")},
                                                 {-120, QStringLiteral("2 h slow")},
                                                 {10, QStringLiteral("10 min fast")},
                                                 {-10, QStringLiteral("10 min slow")},
                                                 {0, QString()}};
        for (const bool worker : {false, true}) {
            const QString side =
                worker ? QStringLiteral("background worker") : QStringLiteral("card screen");
            for (const auto& [minutes, label] : offsets) {
                const QString fault = label.isEmpty()
                                          ? QString()
                                          : QStringLiteral("device clock %1 (%2)").arg(label, side);
                const QString tag =
                    fault.isEmpty() ? side + QStringLiteral(", clock right") : fault;
                QTest::newRow(qPrintable(tag)) << worker << minutes << fault;
            }
        }
    }
    void claimsGoOutWhenTheServiceCreditsThem() {
        QFETCH(bool, worker);
        QFETCH(int, offsetMinutes);
        QFETCH(QString, fault);
        // The clock right is no fault: it runs as the control, without a row.
        FaultRow scratch;
        FaultRow& row = fault.isEmpty() ? scratch : m_table.start(fault);
        const StoredSession before = StoredSession::read();
        m_service->putDeviceClockOff(std::chrono::minutes(offsetMinutes));

        bool alive = false;
        QVERIFY2(worker ? runWorker(alive) : runCardScreen(alive), "A request went unanswered");
        QVERIFY(m_service->sessionStart());

        // The card screen checks every second, the worker every 10 s; a Date trails the service
        // by less than a second.
        const qint64 allowedLateness = worker ? 11'000 : 2'000;
        const qint64 latest = m_service->longestWait();
        const qint64 overdue = m_service->nowMilliseconds() - *m_service->nextDue();
        row.alive = alive;
        row.kept = StoredSession::tryRead() == before;
        row.resumed = m_service->refused() == 0 && !m_service->credited().isEmpty() &&
                      latest <= allowedLateness && overdue <= allowedLateness;
        if (*row.resumed)
            row.timeToResume = std::chrono::milliseconds(latest);
        m_table.save();

        QVERIFY(*row.alive);
        QVERIFY(*row.kept);
        QVERIFY2(m_service->refused() == 0, qPrintable(m_service->describe()));
        QVERIFY2(latest <= allowedLateness, qPrintable(m_service->describe()));
        // With each claim on time, none overdue at the end means none was withheld: the service
        // credited one for each 29:50 of the two hours.
        QVERIFY2(
            overdue <= allowedLateness,
            qPrintable(QStringLiteral("A claim due %1 s ago was withheld; ").arg(overdue / 1000) +
                       m_service->describe()));
        QVERIFY2(m_workerErrors.isEmpty(), qPrintable(m_workerErrors.join(QStringLiteral("; "))));
    }
};

QTEST_GUILESS_MAIN(ClockOffsetFaultTest)
#include "clock_offset_fault_test.moc"
