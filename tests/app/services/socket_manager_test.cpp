/*
 * Drives a SocketManager through sign-in, outages, server events, version checks and shutdown,
 * against a Socket.IO test server and a scripted HTTP service. Two kinds of time run side by side:
 * the manager's timers follow the virtual clock and move only with advance(), while network
 * traffic needs real time, which the QTRY macros and qWait() give it. A test therefore lets the
 * traffic settle first and then moves the clock to an exact boundary. What the manager did is read
 * from its streams, its log lines and the server's own reports. The configuration and the
 * connectivity are process-wide, so each test has to put them back.
 */
#include "services/socket_manager.h"

#include "platform/dotenv.h"
#include "platform/event_loop.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "platform/socketio/socket_io_test_server.h"
#include "session/auth_session.h"
#include "session/device_info.h"
#include "support/run_task.h"
#include "support/scripted_http_server.h"
#include "support/test_stores.h"
#include "support/test_tokens.h"
#include "support/virtual_clock.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString signInAgain = QStringLiteral("กรุณาเข้าสู่ระบบด้วย Discord ใหม่");

// A machine whose network a test can change. It is the process-wide connectivity from construction
// to destruction, so two of them must not live at once: the end of either one clears the instance.
class FakeConnectivity : public Connectivity {
public:
    FakeConnectivity() { Connectivity::setInstance(this); }
    ~FakeConnectivity() override { Connectivity::setInstance(nullptr); }

    Kinds currentKinds() const override { return m_kinds; }
    // Stores the kinds before the signal goes out, so a slot that asks currentKinds() already gets
    // the new answer. The signal is sent even when nothing changed; the five-second test relies on
    // that when it reports "none" twice.
    void change(Kinds kinds) {
        m_kinds = std::move(kinds);
        emit changed(m_kinds);
    }

private:
    Kinds m_kinds{Kind::Wifi};
};

// What one listener has heard so far, in order. The subscription is declared last and so is
// destroyed first, while the list it writes to still exists.
template <typename T> struct Received {
    QList<T> values;
    typename Broadcast<T>::Subscription subscription;
};

// Starts listening at once and collects each value. The result lives on the heap because the
// listener keeps its address, which must stay the same when the pointer is handed to the caller.
template <typename T> std::unique_ptr<Received<T>> record(Broadcast<T>& stream) {
    auto received = std::make_unique<Received<T>>();
    received->subscription =
        stream.listen([r = received.get()](const T& v) { r->values.append(v); });
    return received;
}

// One world per test: virtual time, private stores, the genuine server, a scripted HTTP
// service for the version check, and a fresh manager pointed at both.
struct World {
    // The ping times are given to the server. With the defaults, a silent server is noticed after
    // 25 s + 20 s = 45 s, a figure that the offline tests stay below.
    explicit World(std::chrono::milliseconds pingInterval = 25s,
                   std::chrono::milliseconds pingTimeout = 20s)
        : server(pingInterval, pingTimeout) {
        // The addresses are known only once both servers exist, and they are loaded before the
        // manager is made.
        DotEnv::instance().loadText(("SOCKET_SERVER_URL=" + server.url().toString() +
                                     "\nAPI_BASE_URL=" + http.url("/ruvurav").toString() + "\n")
                                        .toUtf8());
        // The tests need this id to name per-device events and to check the query of the
        // handshake.
        deviceId = runTask(getDeviceInfo()).deviceId;
        manager = std::make_unique<SocketManager>();
    }
    // The manager goes first, while the servers, the stores and the clock it works with still
    // exist. Draining then runs what its end has left in the event queue, and only after that is
    // the configuration taken away.
    ~World() {
        manager.reset();
        VirtualClock::drainEvents();
        DotEnv::instance().reset();
    }

    // Returns when the token is saved, so a connection started on the next line finds it in the
    // store. The user data is an empty object, as these tests need only the token.
    void storeToken(const QString& token) {
        runTask(AuthSession::save(token, Json::object(), true));
    }

    // Counts log lines by their beginning. Since an attempt writes one "connecting" line, the
    // count tells how many attempts were made, even those that never reached the server.
    int linesStartingWith(const QString& prefix) const {
        return int(log.linesStartingWith(prefix).size());
    }

    // Members are built in this order and destroyed in reverse, so the clock is there before the
    // servers and the manager and outlives them.
    VirtualClock clock;
    TestStores stores;
    FakeConnectivity connectivity;
    ScriptedHttpServer http;
    SocketIoTestServer server;
    LogCapture log;
    QString deviceId;
    std::unique_ptr<SocketManager> manager;
};

// Gives the message of a Failure and a null string for any other exception. The pointer must hold
// an exception, since std::rethrow_exception does not accept a null one; check first that the task
// has failed.
QString failureMessage(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Failure& known) {
        return known.message();
    } catch (...) {
        return {};
    }
}

// Only the beginning of the line: the endpoint's address follows it, and the tests append that
// address when they want the whole line.
const QString connecting = QStringLiteral("🌐 กำลังเชื่อมต่อ Socket ไปยัง ");
const QString connectedLine = QStringLiteral("✅ Socket เชื่อมต่อสำเร็จ");
const QString retrying = QStringLiteral("⏳ กำลังพยายามเชื่อมต่อใหม่ใน 5 วินาที...");

} // namespace

// A macro and not a function, because QVERIFY2 leaves the function it stands in: from a helper it
// would return only to the test, which would go on without a server.
#define REQUIRE_SERVER(world)                                                                      \
    QVERIFY2((world).server.isRunning(), qPrintable((world).server.startFailure()))

// Tests that need a live link build a World of their own, so no connection or token carries over.
// Those that look only at the version check's answer build just the clock, the stores, the HTTP
// service and a manager.
class SocketManagerTest : public QObject {
    Q_OBJECT

private slots:
    void twoCallersShareOneAttempt() {
        World world;
        REQUIRE_SERVER(world);
        const QString token = TestTokens::usable("1");
        world.storeToken(token);
        auto status = record(world.manager->onlineStatusStream());

        // Both calls are made before the event loop turns again, so the second one arrives while
        // the first attempt is still under way and has to join it.
        TaskProbe<void> first(world.manager->connectAuthenticated(token));
        TaskProbe<void> second(world.manager->connectAuthenticated(token));
        QTRY_VERIFY_WITH_TIMEOUT(first.isDone() && second.isDone(), 5000);
        QVERIFY(!first.failure() && !second.failure());
        QVERIFY(world.manager->isConnected());

        QCOMPARE(world.server.reports("HANDSHAKE").size(), 1);
        const Json connection = world.server.reports("CONNECTION").first().value;
        // The token travels in the Socket.IO auth payload and the device id in the query of the
        // address.
        QVERIFY(connection["auth"] == Json({{"token", token.toStdString()}}));
        QVERIFY(connection["query"]["hwid"] == world.deviceId.toStdString());
        QCOMPARE(world.log.debugLines().filter(connecting).size(), 1);
        QVERIFY(world.log.debugLines().contains(QStringLiteral("🔑 HWID: ") + world.deviceId));
        QVERIFY(world.log.debugLines().contains(connecting + world.server.url().toString()));
        QCOMPARE(world.linesStartingWith(connectedLine), 1);
        // The recording began before the attempt, so it opens with the replayed "false" and then
        // gets one "true", although two callers were waiting.
        QTRY_COMPARE(status->values, (QList<bool>{false, true}));

        // Already connected: finishes at once, no new attempt.
        QVERIFY(TaskProbe<void>(world.manager->connectAuthenticated(token)).isDone());
    }

    // A password in the configured address never reaches the log; the link does not need it.
    void theLogShowsTheEndpointWithoutItsUserInformation() {
        World world;
        REQUIRE_SERVER(world);
        QUrl endpoint = world.server.url();
        // The expected log line below is built from the server's plain address, so it matches only
        // if the user information was removed before writing.
        endpoint.setUserInfo(QStringLiteral("member:secret"));
        DotEnv::instance().loadText("SOCKET_SERVER_URL=" + endpoint.toEncoded() + "\n");
        const QString token = TestTokens::usable("1");
        world.storeToken(token);

        TaskProbe<void> attempt(world.manager->connectAuthenticated(token));
        QTRY_VERIFY_WITH_TIMEOUT(attempt.isDone(), 5000);
        QVERIFY(!attempt.failure());
        QVERIFY(world.log.debugLines().contains(connecting + world.server.url().toString()));
        QVERIFY(!world.log.linesStartingWith({}).join('\n').contains("secret"));
    }

    void refusedTokenAsksForSignInOnce() {
        World world;
        REQUIRE_SERVER(world);
        const QString token = TestTokens::usable("refused-member");
        world.storeToken(token);
        // The refusal must be in place before the first attempt, otherwise the server would accept
        // the token.
        QVERIFY(world.server.command({{"cmd", "refuse"}, {"token", token.toStdString()}}));
        auto authRequired = record(world.manager->authRequiredStream());

        TaskProbe<void> first(world.manager->connectAuthenticated(token));
        TaskProbe<void> second(world.manager->connectAuthenticated(token));
        QTRY_VERIFY_WITH_TIMEOUT(first.isDone() && second.isDone(), 5000);
        QVERIFY(first.failedWith<StateError>() && second.failedWith<StateError>());
        QCOMPARE(failureMessage(first.failure()), signInAgain);
        QVERIFY(world.log.debugLines().contains(
            QStringLiteral("🚨 Socket Error: Connect Error: Unauthorized")));

        // Sixty seconds would hold twelve waits of five seconds. The real pause after it lets a
        // handshake that should not happen reach the server, so that the counts below could show
        // it.
        world.clock.advance(60s);
        QTest::qWait(100);
        QCOMPARE(world.server.reports("HANDSHAKE").size(), 1);
        QCOMPARE(world.linesStartingWith(retrying), 0);
        // Two callers failed, but the request to sign in again goes out once.
        QCOMPARE(authRequired->values, QList<QString>{signInAgain});
        QVERIFY(!world.manager->isConnected());
    }

    void repeatedFailuresWithinFiveSecondsGiveOneAttempt() {
        World world;
        REQUIRE_SERVER(world);
        world.storeToken(TestTokens::usable("1"));
        // Nothing listens at the endpoint: every open fails.
        {
            // Listening briefly gives a port that is free. The block's end closes it again, so
            // connections to that address are refused.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            DotEnv::instance().loadText(QStringLiteral("SOCKET_SERVER_URL=http://127.0.0.1:%1/\n")
                                            .arg(probe.serverPort())
                                            .toUtf8());
        }
        // Runs detached since the test does not wait for its result: with this endpoint there is
        // no connection to wait for. The failure is observed in the log instead.
        startDetached(world.manager->initialize(), QStringLiteral("initialize"));
        QTRY_COMPARE_WITH_TIMEOUT(world.linesStartingWith(QStringLiteral("🚨 Socket Error: ")), 1,
                                  5000);
        // The first failure has started the five-second wait. The two reports of a lost network
        // come one and two seconds into it, and neither may start a second wait or push the first
        // one back.
        world.clock.advance(1s);
        world.connectivity.change({Connectivity::Kind::None});
        world.clock.advance(1s);
        world.connectivity.change({Connectivity::Kind::None});
        QVERIFY(world.log.debugLines().contains(
            QStringLiteral("❌ ขาดการเชื่อมต่อ: ขาดการเชื่อมต่ออินเทอร์เน็ตระดับระบบ")));
        QCOMPARE(world.linesStartingWith(retrying), 1);

        // 1 s + 1 s + 2.999 s is 4.999 s after the first failure, so there is still one attempt.
        // The next millisecond completes the five seconds and brings the second.
        world.clock.advance(2999ms);
        QCOMPARE(world.linesStartingWith(connecting), 1);
        world.clock.advance(1ms);
        QCOMPARE(world.linesStartingWith(connecting), 2);
    }

    // An outage of half a minute: an attempt every five seconds, but its error and its wait
    // written once, until the link is back; the next outage is written again.
    void anOutageWritesItsFailureOnceUntilItEnds() {
        World world;
        REQUIRE_SERVER(world);
        world.storeToken(TestTokens::usable("1"));
        // Both addresses are prepared here so that the test can switch between them while the
        // manager runs.
        const QByteArray served = "SOCKET_SERVER_URL=" + world.server.url().toEncoded() + "\n";
        QByteArray dead;
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            dead = "SOCKET_SERVER_URL=http://127.0.0.1:" + QByteArray::number(probe.serverPort()) +
                   "/\n";
        }
        // Moves virtual time in half-second steps, each followed by 5 ms of real time, because the
        // retry timer needs the former and the refused connection the latter. It looks before each
        // step, so a condition that already holds costs no time. It gives up after 200 steps, or
        // 100 virtual seconds. Half a second is well below the five between attempts, so a count
        // is not skipped.
        const auto advanceUntil = [&](const std::function<bool()>& done) {
            for (int step = 0; step < 200 && !done(); ++step) {
                world.clock.advance(500ms);
                QTest::qWait(5);
            }
            return done();
        };
        const QString error = QStringLiteral("🚨 Socket Error: ");
        DotEnv::instance().loadText(dead);
        startDetached(world.manager->initialize(), QStringLiteral("initialize"));
        QTRY_COMPARE_WITH_TIMEOUT(world.linesStartingWith(error), 1, 5000);
        // The first attempt has already failed. Waiting for attempts 2 to 7 means six waits of
        // five seconds, the half minute of the outage.
        for (int attempt = 2; attempt <= 7; ++attempt)
            QVERIFY(advanceUntil([&] { return world.linesStartingWith(connecting) == attempt; }));
        QCOMPARE(world.linesStartingWith(error), 1);
        QCOMPARE(world.linesStartingWith(retrying), 1);

        // The manager is not told of the change. Its next attempt finds the server because the
        // address is read anew for each attempt.
        DotEnv::instance().loadText(served);
        QVERIFY(advanceUntil([&] { return world.manager->isConnected(); }));
        QCOMPARE(world.linesStartingWith(connectedLine), 1);

        // Switched before the link is cut, so the attempt that follows the cut already meets the
        // dead address.
        DotEnv::instance().loadText(dead);
        QVERIFY(world.server.command({{"cmd", "disconnect"}}));
        // The error is the same as before, yet it is written again: the connection in between
        // ended the first outage.
        QVERIFY(advanceUntil([&] { return world.linesStartingWith(error) == 2; }));
        QCOMPARE(world.linesStartingWith(retrying), 2);
    }

    void takesBackASocketThatStayedUp() {
        World world;
        REQUIRE_SERVER(world);
        world.storeToken(TestTokens::usable("1"));
        runTask(world.manager->connectAuthenticated(TestTokens::usable("1")));
        // Recorded after the connection is up, so the first value is the replayed "true".
        auto status = record(world.manager->onlineStatusStream());
        // The manager counts as disconnected as soon as the machine reports no network, although
        // the socket itself has not closed.
        world.connectivity.change({Connectivity::Kind::None});
        QVERIFY(!world.manager->isConnected());

        // The socket came through: it is taken as it is, not replaced.
        world.connectivity.change({Connectivity::Kind::Ethernet});
        QVERIFY(world.manager->isConnected());
        QCOMPARE(world.linesStartingWith(connecting), 1);
        QTRY_COMPARE(status->values, (QList<bool>{true, false, true}));
        // Ten seconds bring the health check, which has to see the socket that was taken back as
        // connected.
        world.clock.advance(10s);
        QCOMPARE(world.linesStartingWith(QStringLiteral("✅ Health Check: Socket ยังคงเชื่อมต่อ")), 1);
        QCOMPARE(world.server.reports("HANDSHAKE").size(), 1);
    }

    void staysDownWhileTheMachineIsOfflineAndTheServerSilent() {
        World world;
        REQUIRE_SERVER(world);
        world.storeToken(TestTokens::usable("1"));
        runTask(world.manager->connectAuthenticated(TestTokens::usable("1")));
        auto status = record(world.manager->onlineStatusStream());
        // The server stays connected but sends nothing more, so the app can learn of the loss only
        // from connectivity or from its ping deadline.
        QVERIFY(world.server.command({{"cmd", "silence"}}));
        world.connectivity.change({Connectivity::Kind::None});

        // The socket still says "connected" (its ping deadline is 45 s away): that is no news
        // from the server, neither at the reconnect timer nor at any later moment before it.
        world.clock.advance(5s);
        // Real time for anything the server might still send; without it the check below would
        // pass before a wrong message could arrive.
        QTest::qWait(300);
        QVERIFY(!world.manager->isConnected());
        // 5 s + 35 s is 40 s, still short of the 45 s deadline, so the socket has not given up by
        // itself yet.
        world.clock.advance(35s);
        QTest::qWait(100);
        QVERIFY(!world.manager->isConnected());
        QCOMPARE(status->values, (QList<bool>{true, false}));
        QCOMPARE(world.linesStartingWith(connectedLine), 1);
        // A check would wait for the link rather than go out over it.
        TaskProbe<void> waiting(world.manager->connectAuthenticated(TestTokens::usable("1")));
        VirtualClock::drainEvents();
        QVERIFY(!waiting.isDone());

        // The machine is back on a network: the socket that held is taken as it is.
        world.connectivity.change({Connectivity::Kind::Wifi});
        QVERIFY(world.manager->isConnected());
        // The state changes inside the signal, but the waiting caller resumes only when the event
        // loop runs.
        VirtualClock::drainEvents();
        QVERIFY(waiting.isDone() && !waiting.failure());
        QCOMPARE(status->values, (QList<bool>{true, false, true}));
        QCOMPARE(world.server.reports("HANDSHAKE").size(), 1);
    }

    // The counterpart of the test above: here the server is heard again while the machine still
    // reports no network, and that traffic alone is enough to count the link as up.
    void takesBackTheSocketAfterARoundTripWhileStillOffline() {
        // The server pings every 300 ms (real time); the app's ping deadline lies far ahead.
        World world(300ms, 100s);
        REQUIRE_SERVER(world);
        world.storeToken(TestTokens::usable("1"));
        runTask(world.manager->connectAuthenticated(TestTokens::usable("1")));
        auto status = record(world.manager->onlineStatusStream());
        QVERIFY(world.server.command({{"cmd", "silence"}}));
        // A ping already on its way may still land.
        QTest::qWait(100);
        world.connectivity.change({Connectivity::Kind::None});

        world.clock.advance(5s);
        // Three of the server's 300 ms ping intervals, so a server that was not really silent
        // would have been heard by now.
        QTest::qWait(900);
        QVERIFY(!world.manager->isConnected());

        // Connectivity still says "none", but the server pings and hears the answers.
        QVERIFY(world.server.command({{"cmd", "resume"}}));
        // No virtual time is needed here: the sign of life is a ping that comes in real time.
        QTRY_VERIFY_WITH_TIMEOUT(world.manager->isConnected(), 5000);
        QTRY_COMPARE(status->values, (QList<bool>{true, false, true}));
        QCOMPARE(world.server.reports("HANDSHAKE").size(), 1);
        world.clock.advance(10s);
        QCOMPARE(world.linesStartingWith(QStringLiteral("✅ Health Check: Socket ยังคงเชื่อมต่อ")), 1);
    }

    void reconnectsAtOnceWhenTheMachineIsBackOnline() {
        World world;
        REQUIRE_SERVER(world);
        world.storeToken(TestTokens::usable("1"));
        runTask(world.manager->connectAuthenticated(TestTokens::usable("1")));
        world.connectivity.change({Connectivity::Kind::None});
        QVERIFY(world.server.command({{"cmd", "disconnect"}}));
        // First the server's side of the cut, then the app's. The second "lost" line, after the
        // one for connectivity, shows that the manager knows its socket is gone. If the network
        // came back before that, the old socket could still be taken as it is.
        QVERIFY(world.server.waitForReports("DISCONNECT", 1));
        QTRY_COMPARE_WITH_TIMEOUT(world.linesStartingWith(QStringLiteral("❌ ขาดการเชื่อมต่อ: ")), 2,
                                  5000);

        world.connectivity.change({Connectivity::Kind::Wifi});
        // The clock has not moved since the network came back, so this second attempt did not wait
        // for the five-second timer.
        QCOMPARE(world.linesStartingWith(connecting), 2);
        QTRY_VERIFY_WITH_TIMEOUT(world.manager->isConnected(), 5000);
    }

    // "args" is the JSON array of arguments the server sends and "published" the value the stream
    // must give. "perDevice" sends the event under its name with the device id appended. An empty
    // "logLine" means that the log is not checked.
    void republishesServerEvents_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("perDevice");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QByteArray>("published");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("online count")
            << "useronline" << false << QByteArray("[17]") << QByteArray("17") << QString();
        // A count may come inside a map and as digits in a string; the stream still gives the
        // number 120.
        QTest::newRow("points on this device as digits")
            << "userpoints" << true << QByteArray(R"([{"count":"120"}])") << QByteArray("120")
            << QString();
        // Text that is not a number becomes 0, so listeners always get an integer here.
        QTest::newRow("points as words")
            << "userpoints" << false << QByteArray(R"(["ไม่ทราบ"])") << QByteArray("0") << QString();
        QTest::newRow("game login on this device")
            << "kickplayer_online_status" << true
            << QByteArray(R"([{"eosId":"e1","mapName":"TheIsland_WP"}])")
            << QByteArray(R"({"eosId":"e1","mapName":"TheIsland_WP"})")
            << R"(📥 รับ kickplayer_online_status : {"eosId":"e1","mapName":"TheIsland_WP"})";
        // Without a payload the listeners still get a map with a message in it, while the log
        // shows the "null" that came.
        QTest::newRow("game login without payload")
            << "kickplayer_online_status" << false << QByteArray("[null]")
            << QByteArray(R"({"message":"พบการเข้าสู่ระบบเกม"})")
            << "📥 รับ kickplayer_online_status : null";
        QTest::newRow("game logout without payload")
            << "player_game_offline" << true << QByteArray("[null]")
            << QByteArray(R"({"message":"ออกจากเกมแล้ว"})") << "📥 รับ player_game_offline : null";
        // A bare text is wrapped as the message of a map, so listeners need to handle only one
        // shape.
        QTest::newRow("game logout as text")
            << "player_game_offline" << false << QByteArray(R"(["ออกแล้วนะ"])")
            << QByteArray(R"({"message":"ออกแล้วนะ"})") << "📥 รับ player_game_offline : ออกแล้วนะ";
    }
    void republishesServerEvents() {
        QFETCH(QString, event);
        QFETCH(bool, perDevice);
        QFETCH(QByteArray, args);
        QFETCH(QByteArray, published);
        QFETCH(QString, logLine);
        World world;
        REQUIRE_SERVER(world);
        world.storeToken(TestTokens::usable("1"));
        runTask(world.manager->connectAuthenticated(TestTokens::usable("1")));
        // Kept apart from the stream under test: its counts show below that earlier events have
        // been passed on.
        auto onlineCounts = record(world.manager->onlineUsersStream());

        SocketManager& manager = *world.manager;
        // Holds counts and maps alike, so one comparison serves every row. The subscriptions are
        // declared after it and end before it does.
        QList<Json> values;
        Broadcast<int>::Subscription counts;
        Broadcast<Json>::Subscription maps;
        const auto addCount = [&](Broadcast<int>& stream) {
            counts = stream.listen([&](int v) { values.append(v); });
        };
        const auto addMap = [&](Broadcast<Json>& stream) {
            maps = stream.listen([&](const Json& v) { values.append(v); });
        };
        if (event == u"useronline")
            addCount(manager.onlineUsersStream());
        else if (event == u"userpoints")
            addCount(manager.onlineUserShopPointsStream());
        else if (event == u"kickplayer_online_status")
            addMap(manager.inGameLoginStream());
        else
            addMap(manager.gameLogoutStream());

        // For a row with "perDevice" set, "userpoints" is sent as "userpoints_" followed by this
        // device's id.
        const QString name = perDevice ? event + u'_' + world.deviceId : event;
        QVERIFY(world.server.emitEvent(name, Json::parse(args.toStdString())));
        QTRY_COMPARE_WITH_TIMEOUT(values.size(), 1, 5000);
        QVERIFY2(values.first() == Json::parse(published.toStdString()),
                 values.first().dump().c_str());
        if (!logLine.isEmpty())
            QVERIFY(world.log.debugLines().contains(logLine));

        // Another device's event reaches nobody here; a later count marks that it has passed.
        QVERIFY(world.server.emitEvent(event + QStringLiteral("_other-device"),
                                       Json::parse(args.toStdString())));
        // Events on one connection arrive in the order they were sent. Once this count is here,
        // the other device's event has been dealt with, and no guessed waiting time is needed.
        QVERIFY(world.server.emitEvent(QStringLiteral("useronline"), Json::array({1})));
        const bool countsOnline = event == u"useronline";
        // In the "useronline" row the list holds 17 and then the marker 1, so two values. In the
        // others it holds only the marker, and the tested stream must still have its single value.
        QTRY_COMPARE_WITH_TIMEOUT(onlineCounts->values.size(), countsOnline ? 2 : 1, 5000);
        QCOMPARE(values.size(), countsOnline ? 2 : 1);
    }

    void aLateListenerGetsTheLastCount_data() {
        QTest::addColumn<QString>("event");
        QTest::newRow("online count") << "useronline";
        QTest::newRow("points") << "userpoints";
    }
    void aLateListenerGetsTheLastCount() {
        QFETCH(QString, event);
        World world;
        REQUIRE_SERVER(world);
        world.storeToken(TestTokens::usable("1"));
        runTask(world.manager->connectAuthenticated(TestTokens::usable("1")));
        Broadcast<int>& stream = event == u"useronline"
                                     ? world.manager->onlineUsersStream()
                                     : world.manager->onlineUserShopPointsStream();
        auto early = record(stream);
        QVERIFY(world.server.emitEvent(event, Json::array({42})));
        // Waiting for the early listener proves that the manager has the count before the late one
        // subscribes.
        QTRY_COMPARE_WITH_TIMEOUT(early->values.size(), 1, 5000);

        // The card opens after the count came and hears nothing new from the service.
        auto late = record(stream);
        VirtualClock::drainEvents();
        QCOMPARE(late->values, QList<int>{42});
    }

    void replaysTheConnectedFlag() {
        World world;
        REQUIRE_SERVER(world);
        world.storeToken(TestTokens::usable("1"));
        // Subscribed before any connection: the stream already has a state to give, which is
        // "false".
        auto early = record(world.manager->onlineStatusStream());
        VirtualClock::drainEvents();
        QCOMPARE(early->values, QList<bool>{false});

        runTask(world.manager->connectAuthenticated(TestTokens::usable("1")));
        auto late = record(world.manager->onlineStatusStream());
        // Subscribing does not call the listener on the spot. The replayed value comes with the
        // next turn of the event loop, so code must not expect it right after listen().
        QVERIFY(late->values.isEmpty());
        VirtualClock::drainEvents();
        QCOMPARE(late->values, QList<bool>{true});
        // The late subscription replays only to itself; the early listener does not get "true" a
        // second time.
        QCOMPARE(early->values, (QList<bool>{false, true}));
    }

    // A link ended on purpose differs from one that is lost: the status goes to "false", but no
    // retry is announced or made.
    void clearingAuthenticationGoesQuietlyIdle() {
        World world;
        REQUIRE_SERVER(world);
        world.storeToken(TestTokens::usable("1"));
        runTask(world.manager->connectAuthenticated(TestTokens::usable("1")));
        auto status = record(world.manager->onlineStatusStream());

        world.manager->clearAuthentication();
        QVERIFY(!world.manager->isConnected());
        QVERIFY(world.server.waitForReports("DISCONNECT", 1));
        // Time enough for twelve retries, plus a real pause in which a handshake could reach the
        // server.
        world.clock.advance(60s);
        QTest::qWait(100);
        QTRY_COMPARE(status->values, (QList<bool>{true, false}));
        QCOMPARE(world.linesStartingWith(retrying), 0);
        QCOMPARE(world.server.reports("HANDSHAKE").size(), 1);

        // Usable again with the next token.
        runTask(world.manager->connectAuthenticated(TestTokens::usable("1")));
        QVERIFY(world.manager->isConnected());
    }

    void reconnectsFiveSecondsAfterTheServerLetsGo() {
        World world;
        REQUIRE_SERVER(world);
        world.storeToken(TestTokens::usable("1"));
        runTask(world.manager->connectAuthenticated(TestTokens::usable("1")));

        QVERIFY(world.server.command({{"cmd", "disconnect"}}));
        // Virtual time stands still during this wait, so the five seconds count exactly from the
        // moment the loss was noticed.
        QTRY_VERIFY_WITH_TIMEOUT(!world.manager->isConnected(), 5000);
        QVERIFY(world.log.debugLines().contains(
            QStringLiteral("❌ ขาดการเชื่อมต่อ: ถูกตัดการเชื่อมต่อจาก Server หรือเครือข่ายขัดข้อง")));
        // One millisecond short of five seconds there is still only the first attempt; the next
        // step completes the wait.
        world.clock.advance(4999ms);
        QCOMPARE(world.linesStartingWith(connecting), 1);
        world.clock.advance(1ms);
        QTRY_VERIFY_WITH_TIMEOUT(world.manager->isConnected(), 5000);
        // The server's own count: the first connection and the one after the retry.
        QCOMPARE(world.server.reports("CONNECTION").size(), 2);
    }

    // The test jumps over minutes of virtual time in which a server that pings in real time cannot
    // keep up. With the usual 45 s deadline the link would be lost on the way. The interval chosen
    // here is about 23 days, and in milliseconds it still fits a signed 32-bit integer.
    void healthCheckSpacesVersionChecksFifteenMinutesApart() {
        // A server whose heartbeat never falls due within the virtual quarter of an hour.
        World world(std::chrono::milliseconds(2'000'000'000), 100s);
        REQUIRE_SERVER(world);
        // The base address ends in "/ruvurav", but the version check is expected at the root,
        // without that segment.
        world.http.reply(QStringLiteral("/checkversion"),
                         ScriptedHttpServer::json(200, R"({"code":200,"message":"","data":{}})"));
        world.storeToken(TestTokens::usable("1"));
        runTask(world.manager->connectAuthenticated(TestTokens::usable("1")));
        auto versions = record(world.manager->versionUpdateStream());

        // The first health check after connecting also makes the first version check, so the
        // quarter of an hour is counted from second 10.
        world.clock.advance(10s);
        QCOMPARE(world.linesStartingWith(QStringLiteral("✅ Health Check: Socket ยังคงเชื่อมต่อ")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(versions->values.size(), 1, 5000);
        const auto request = world.http.requestsTo(QStringLiteral("/checkversion")).first();
        QCOMPARE(request.query().queryItemValue(QStringLiteral("version")),
                 runTask(getDeviceInfo()).version);
        // The version check goes out without the member's token, even though one is stored and the
        // link is signed in.
        QVERIFY(!request.headers.contains("authorization"));
        QVERIFY(!request.headers.contains("accept"));

        // Now 900 s after connecting but only 890 s after the first version check, so none is due.
        // The next health check, at 910 s, is exactly 900 s after it and sends the second.
        world.clock.advance(890s);
        QTest::qWait(50);
        QCOMPARE(world.http.requestsTo(QStringLiteral("/checkversion")).size(), 1);
        world.clock.advance(10s);
        QTRY_COMPARE_WITH_TIMEOUT(world.http.requestsTo(QStringLiteral("/checkversion")).size(), 2,
                                  5000);
        QVERIFY(world.manager->isConnected());
    }

    // "event" is the map the stream must publish, or empty when nothing may be published. "logged"
    // tells whether the check has to write an error line.
    void publishesVersionVerdicts_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<bool>("logged");
        // The map that is published when the answer leaves everything open. Its keys are the
        // complete set: the rows below expect them all, with or without values from the service.
        const QByteArray defaults =
            R"({"needsUpdate":false,"isForceUpdate":false,"hasNewVersion":false,)"
            R"("minVersion":"3.1.1.0","lastVersion":"3.1.1.0","downloadUrl":null,)"
            R"("downloadUrlMsix":null,"downloadUrlApk":null})";
        QTest::newRow("empty data takes the defaults")
            << 200 << QByteArray(R"({"code":200,"data":{}})") << defaults << false;
        // A null counts as a missing value and does not overwrite the default.
        QTest::newRow("nulls take the defaults")
            << 200 << QByteArray(R"({"code":200,"data":{"minVersion":null,"isForceUpdate":null}})")
            << defaults << false;
        // A lone "downloadUrl" also serves as the MSIX address. The APK address is not filled from
        // it and stays null.
        QTest::newRow("forced with only downloadUrl")
            << 200
            << QByteArray(R"({"code":200,"data":{"needsUpdate":true,"isForceUpdate":true,)"
                          R"("hasNewVersion":true,"minVersion":"3.2.0.0","lastVersion":"3.2.1.0",)"
                          R"("downloadUrl":"dl.example/v.msix"}})")
            << QByteArray(R"({"needsUpdate":true,"isForceUpdate":true,"hasNewVersion":true,)"
                          R"("minVersion":"3.2.0.0","lastVersion":"3.2.1.0",)"
                          R"("downloadUrl":"dl.example/v.msix",)"
                          R"("downloadUrlMsix":"dl.example/v.msix","downloadUrlApk":null})")
            << false;
        // Values pass without conversion, so the number 3.3 does not become text. An MSIX address
        // that is present wins over "downloadUrl", and the unknown key "extra" is dropped.
        QTest::newRow("present values pass unchanged")
            << 200
            << QByteArray(R"({"code":200,"data":{"lastVersion":3.3,"downloadUrl":"a",)"
                          R"("downloadUrlMsix":"b","downloadUrlApk":"c","extra":1}})")
            << QByteArray(R"({"needsUpdate":false,"isForceUpdate":false,"hasNewVersion":false,)"
                          R"("minVersion":"3.1.1.0","lastVersion":3.3,"downloadUrl":"a",)"
                          R"("downloadUrlMsix":"b","downloadUrlApk":"c"})")
            << false;
        // The HTTP status and the code in the body must both be 200: this row fails the first
        // condition, the next row the second. Such refusals end the check without an error line.
        QTest::newRow("HTTP 500") << 500 << QByteArray(R"({"code":200,"data":{}})") << QByteArray()
                                  << false;
        QTest::newRow("code 401") << 200 << QByteArray(R"({"code":401,"data":{}})") << QByteArray()
                                  << false;
        // Data that is null or absent ends the check quietly as well. Only an answer of the wrong
        // form, as in the last two rows, is logged.
        QTest::newRow("data null")
            << 200 << QByteArray(R"({"code":200,"data":null})") << QByteArray() << false;
        QTest::newRow("no data") << 200 << QByteArray(R"({"code":200})") << QByteArray() << false;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << QByteArray() << true;
        QTest::newRow("data not a map")
            << 200 << QByteArray(R"({"code":200,"data":"yes"})") << QByteArray() << true;
    }
    void publishesVersionVerdicts() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, event);
        QFETCH(bool, logged);
        VirtualClock clock;
        TestStores stores;
        ScriptedHttpServer http;
        LogCapture log;
        http.reply(QStringLiteral("/checkversion"), ScriptedHttpServer::json(status, body));
        // No socket server is configured, and none is needed: the version check is called directly
        // and works without a connection.
        DotEnv::instance().loadText("API_BASE_URL=" + http.url("/ruvurav").toString().toUtf8());
        SocketManager manager;
        auto versions = record(manager.versionUpdateStream());

        runTask(manager.checkAppVersionUpdate());
        // The check has finished, but its result reaches the stream's listeners through the event
        // loop.
        VirtualClock::drainEvents();
        // Reset before the comparisons, because a failing one leaves the function at once and the
        // next row would start with this row's address.
        DotEnv::instance().reset();
        if (event.isEmpty()) {
            QVERIFY(versions->values.isEmpty());
        } else {
            QCOMPARE(versions->values.size(), 1);
            QCOMPARE(versions->values.first().dump(), Json::parse(event.toStdString()).dump());
        }
        QCOMPARE(log.linesStartingWith(QStringLiteral("🚨 Error in SocketManager version check: "))
                     .size(),
                 logged ? 1 : 0);
    }

    // The base address contains the segment twice, "/ruvurav/v/ruvurav". Only the one in front is
    // removed, which leaves "/v/ruvurav/checkversion" as the path to ask.
    void versionCheckDropsTheFirstApiPathOnly() {
        VirtualClock clock;
        TestStores stores;
        ScriptedHttpServer http;
        http.reply(QStringLiteral("/v/ruvurav/checkversion"),
                   ScriptedHttpServer::json(200, R"({"code":200,"data":{}})"));
        DotEnv::instance().loadText("API_BASE_URL=" +
                                    http.url("/ruvurav/v/ruvurav").toString().toUtf8());
        SocketManager manager;
        runTask(manager.checkAppVersionUpdate());
        DotEnv::instance().reset();
        QCOMPARE(http.requestsTo(QStringLiteral("/v/ruvurav/checkversion")).size(), 1);
    }

    // The manager's end while its version check hangs on the service: the request is aborted
    // (the service sees its connection close) and the check ends without a word.
    void theManagersEndAbortsItsHangingVersionCheck() {
        VirtualClock clock;
        TestStores stores;
        ScriptedHttpServer http;
        LogCapture log;
        ScriptedHttpServer::Reply hold;
        hold.stall = true;
        http.reply(QStringLiteral("/checkversion"), hold);
        DotEnv::instance().loadText("API_BASE_URL=" + http.url("/ruvurav").toString().toUtf8());
        // Several checks below can leave the function early, and the guard resets the
        // configuration on each of those ways out.
        const auto restore = qScopeGuard([] { DotEnv::instance().reset(); });
        auto manager = std::make_unique<SocketManager>();
        TaskProbe<void> check(manager->checkAppVersionUpdate());
        // The request must have reached the service before the manager goes, otherwise there would
        // be no hanging request to abort.
        QTRY_COMPARE_WITH_TIMEOUT(http.requestsTo(QStringLiteral("/checkversion")).size(), 1, 5000);
        VirtualClock::drainEvents();

        // Attached before the manager is destroyed, so that the closing of the connection cannot
        // be missed.
        QSignalSpy closed(&http, &ScriptedHttpServer::connectionClosed);
        manager.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!closed.isEmpty(), 5000);
        // The task outlives the manager it was started on. It has to end by itself, and without a
        // failure, so a caller still waiting for it is released.
        QTRY_VERIFY_WITH_TIMEOUT(check.isDone(), 5000);
        QVERIFY(!check.failure());
        // Nothing is left to answer: the held request went away with its connection.
        QCOMPARE(http.answerStalled(QStringLiteral("/checkversion"),
                                    ScriptedHttpServer::json(200, R"({"code":200,"data":{}})")),
                 0);
        QVERIFY(log.linesStartingWith(QStringLiteral("🚨 Error in SocketManager version check: "))
                    .isEmpty());
    }

    void disposeEndsEverything() {
        World world;
        REQUIRE_SERVER(world);
        world.storeToken(TestTokens::usable("1"));
        auto status = record(world.manager->onlineStatusStream());
        VirtualClock::drainEvents();

        TaskProbe<void> waiting(world.manager->connectAuthenticated(TestTokens::usable("1")));
        // The attempt has begun but is not finished, so dispose() meets it half way with a caller
        // waiting.
        QTRY_COMPARE_WITH_TIMEOUT(world.linesStartingWith(connecting), 1, 5000);
        world.manager->dispose();
        VirtualClock::drainEvents();
        // A waiting caller gets a failure instead of waiting forever for a connection that will
        // not come.
        QVERIFY(waiting.isDone());
        QCOMPARE(failureMessage(waiting.failure()), QStringLiteral("Socket manager closed"));

        // The old socket's late "connect" changes nothing.
        QTest::qWait(300);
        world.clock.advance(60s);
        QVERIFY(!world.manager->isConnected());
        QCOMPARE(world.linesStartingWith(connectedLine), 0);
        // Only the replayed "false": as the link was never up, its end is no change to report.
        QCOMPARE(status->values, QList<bool>{false});
        QCOMPARE(world.server.reports("CONNECTION").size(), 0);

        // Unlike clearAuthentication(), dispose() is final: a later call with a usable token fails
        // with the same message.
        TaskProbe<void> afterwards(world.manager->connectAuthenticated(TestTokens::usable("1")));
        VirtualClock::drainEvents();
        QVERIFY(afterwards.failedWith<StateError>());
        QCOMPARE(failureMessage(afterwards.failure()), QStringLiteral("Socket manager closed"));
    }

    void connectsOnceTheConfigurationIsThere() {
        World world;
        REQUIRE_SERVER(world);
        world.storeToken(TestTokens::usable("1"));
        // Takes away what World has loaded, so the manager exists but has no address to connect
        // to.
        DotEnv::instance().reset();
        TaskProbe<void> unconfigured(world.manager->connectAuthenticated(TestTokens::usable("1")));
        VirtualClock::drainEvents();
        QTRY_VERIFY_WITH_TIMEOUT(unconfigured.isDone(), 5000);
        QVERIFY(unconfigured.failedWith<NotInitializedError>());

        DotEnv::instance().loadText(
            ("SOCKET_SERVER_URL=" + world.server.url().toString()).toUtf8());
        // The earlier failure leaves nothing behind: the same manager connects as soon as the
        // address is there.
        runTask(world.manager->connectAuthenticated(TestTokens::usable("1")));
        QVERIFY(world.manager->isConnected());
    }

    void timesOutAfterTwentySeconds() {
        World world;
        REQUIRE_SERVER(world);
        world.storeToken(TestTokens::usable("1"));
        // The HTTP service plays the socket server and accepts the request but holds its answer.
        // The attempt thus neither fails nor succeeds, and only the time limit can end it.
        ScriptedHttpServer::Reply stall;
        stall.stall = true;
        world.http.reply(QStringLiteral("/socket.io/"), stall);
        DotEnv::instance().loadText(
            ("SOCKET_SERVER_URL=" + world.http.url("/").toString()).toUtf8());

        TaskProbe<void> waiting(world.manager->connectAuthenticated(TestTokens::usable("1")));
        // Shows that the attempt is under way before virtual time moves; the limit is then
        // measured to the millisecond, 19.999 s and 1 ms more.
        QTRY_COMPARE_WITH_TIMEOUT(world.http.requests().size(), 1, 5000);
        world.clock.advance(19999ms);
        QVERIFY(!waiting.isDone());
        world.clock.advance(1ms);
        QVERIFY(waiting.failedWith<TimeoutError>());
    }
};

// Runs the slots with an event loop but without a GUI. The include after it brings in the
// meta-object code for the Q_OBJECT class, which is needed because the class is defined in a
// source file and not in a header.
QTEST_GUILESS_MAIN(SocketManagerTest)
#include "socket_manager_test.moc"
