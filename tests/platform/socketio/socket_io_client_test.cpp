#include "platform/socketio/socket_io_client.h"
#include "socket_io_test_server.h"

#include "support/redirect_catcher.h"
#include "support/scripted_http_server.h"
#include "support/virtual_clock.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The options the app uses, with a fixed draw so that the first delay is exactly 3000 ms.
SocketIoOptions appOptions(Json auth) {
    SocketIoOptions options;
    options.reconnectionDelay = 3000ms;
    options.reconnectionDelayMax = 5000ms;
    options.randomizationFactor = 0.5;
    options.reconnectionAttempts = 999999;
    options.timeout = 20000ms;
    options.query = {{QStringLiteral("hwid"), QStringLiteral("desk-01")}};
    options.auth = std::move(auth);
    // A draw of 0 makes the deviation 0 × 0.5 × delay, so the delays are 3000 ms and then 5000 ms,
    // and tests can stop 1 ms short of them.
    options.random = [] { return 0.0; };
    return options;
}

Json tokenAuth(const char* token) {
    return Json{{"token", token}};
}

// Signals of one client, recorded in order.
struct Recorder {
    // The spies record from construction on, so a Recorder has to exist before open() is called.
    explicit Recorder(SocketIoClient& client)
        : connected(&client, &SocketIoClient::connected)
        , connectErrors(&client, &SocketIoClient::connectError)
        , disconnects(&client, &SocketIoClient::disconnected)
        , errors(&client, &SocketIoClient::errorOccurred) {}

    // Needs at least one recorded disconnect; callers check the count first.
    QString lastDisconnect() const { return disconnects.last().first().toString(); }

    QSignalSpy connected;
    QSignalSpy connectErrors;
    QSignalSpy disconnects;
    QSignalSpy errors;
};

// The system picks a free port for the probe, which closes on return, so the address then refuses
// connections.
QString freeLoopbackUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort());
}

// A client with the app's options, its signals recorded, and a fresh test server, in virtual
// time.
struct ClientOnServer {
    explicit ClientOnServer(const char* token = "good",
                            std::chrono::milliseconds pingInterval = std::chrono::seconds(25),
                            std::chrono::milliseconds pingTimeout = std::chrono::seconds(20))
        : server(pingInterval, pingTimeout)
        // A server that did not come up is reported by REQUIRE_SERVER, not by a bad address.
        , client(server.isRunning() ? server.url() : QUrl(QStringLiteral("http://127.0.0.1:1/")),
                 appOptions(tokenAuth(token)))
        , record(client) {}

    // Waits up to 5 seconds of real time for exactly one connected signal, so it suits only the
    // fixture's first connection; later ones are awaited by count.
    bool openAndWaitUntilConnected() {
        client.open();
        return QTest::qWaitFor([this] { return record.connected.size() == 1; }, 5000);
    }

    // The order of these members matters. The clock comes first, so that the client's timers are
    // virtual from the start; the server precedes the client, which needs its address; the
    // recorder needs the client. Destruction runs the other way, so the client goes before its
    // server. The tests also unpack the fixture by position as clock, server, client, record.
    VirtualClock clock;
    SocketIoTestServer server;
    SocketIoClient client;
    Recorder record;
};

} // namespace

// A macro, because QVERIFY2 leaves only the function it stands in: inside a helper function, a
// failure would let the test run on without a server.
#define REQUIRE_SERVER(server) QVERIFY2((server).isRunning(), qPrintable((server).startFailure()))
// Opens the fixture's client and waits for its first connection.
#define REQUIRE_CONNECTED(fixture)                                                                 \
    do {                                                                                           \
        REQUIRE_SERVER((fixture).server);                                                          \
        QVERIFY((fixture).openAndWaitUntilConnected());                                            \
    } while (false)

class SocketIoClientTest : public QObject {
    Q_OBJECT

private slots:
    void connectsWithAuthAndHwid() {
        ClientOnServer fixture("good-token");
        auto& [clock, server, client, record] = fixture;
        REQUIRE_CONNECTED(fixture);
        QVERIFY(client.isConnected());
        // The server's report travels separately from the client's connected signal, so it may
        // come later and is waited for.
        QVERIFY(server.waitForReports("CONNECTION", 1));
        const Json connection = server.reports("CONNECTION").first().value;
        QVERIFY(connection["auth"] == tokenAuth("good-token"));
        QVERIFY(connection["query"]["hwid"] == "desk-01");
        // The client opens a WebSocket directly with Engine.IO protocol 4, without starting on
        // HTTP long-polling.
        QVERIFY(connection["query"]["EIO"] == "4");
        QVERIFY(connection["query"]["transport"] == "websocket");
        QCOMPARE(client.id(), QString::fromStdString(connection["id"].get<std::string>()));
        QCOMPARE(record.connectErrors.size(), 0);
    }

    void refusedTokenGivesOneConnectErrorAndNoReconnection() {
        ClientOnServer fixture("refused");
        auto& [clock, server, client, record] = fixture;
        REQUIRE_SERVER(server);
        client.open();
        QTRY_COMPARE_WITH_TIMEOUT(record.connectErrors.size(), 1, 5000);
        QCOMPARE(record.connectErrors.first().first().toString(), QStringLiteral("Unauthorized"));
        // No timer left means that neither a reconnection nor an open timeout is pending.
        QCOMPARE(clock.activeTimerCount(), 0);

        // 60 s is far past both reconnection delays, and the real 100 ms after it would let a
        // stray attempt reach the server and be reported as a second handshake.
        clock.advance(60s);
        QTest::qWait(100);
        QCOMPARE(server.reports("HANDSHAKE").size(), 1);
        QCOMPARE(record.connectErrors.size(), 1);
        QCOMPARE(record.disconnects.size(), 0);
        QCOMPARE(record.connected.size(), 0);
    }

    void deliversServerEvents_data() {
        QTest::addColumn<QString>("event");
        // What the server emits as the argument list, against what the handler receives in the
        // next column: the first argument, or null when there is none.
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("general count") << "useronline" << QByteArray("[42]") << QByteArray("42");
        QTest::newRow("per-device map")
            << "userpoints_desk-01" << QByteArray(R"([{"count":"120"}])")
            << QByteArray(R"({"count":"120"})");
        QTest::newRow("Thai text with emoji")
            << "player_game_offline_desk-01"
            << QByteArray(R"(["ออกจากเกมแล้ว 🦖 สวัสดี"])")
            << QByteArray(R"("ออกจากเกมแล้ว 🦖 สวัสดี")");
        QTest::newRow("no argument")
            << "kickplayer_online_status" << QByteArray("[]") << QByteArray("null");
        QTest::newRow("first of two arguments")
            << "useronline" << QByteArray("[1, 2]") << QByteArray("1");
    }
    void deliversServerEvents() {
        QFETCH(QString, event);
        QFETCH(QByteArray, args);
        QFETCH(QByteArray, payload);
        ClientOnServer fixture;
        auto& [clock, server, client, record] = fixture;
        QList<Json> received;
        client.on(event, [&](const Json& value) { received.append(value); });
        // QFAIL returns only from the lambda, but it still marks the test as failed.
        client.on(QStringLiteral("never-sent"), [&](const Json&) { QFAIL("wrong handler"); });
        REQUIRE_CONNECTED(fixture);

        // The handlers are in place and the connection stands before the event goes out, so a
        // missing delivery cannot be a matter of timing.
        QVERIFY(server.emitEvent(event, Json::parse(args.toStdString())));
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 5000);
        QVERIFY(received.first() == Json::parse(payload.toStdString()));
    }

    void carriesPayloadsNearOneMegabyteBothWays() {
        ClientOnServer fixture;
        auto& [clock, server, client, record] = fixture;
        // Three UTF-8 bytes per Thai letter: about 990 kB on the wire, below the server's limit.
        const std::string big = QString(330000, QChar(0x0e01)).toStdString();
        QList<Json> received;
        client.on(QStringLiteral("big"), [&](const Json& value) { received.append(value); });
        // Sent before the namespace is joined: held back until it is.
        client.send(QStringLiteral("upload"), Json{{"text", big}});
        REQUIRE_CONNECTED(fixture);

        // The text is wrapped in an array because emitEvent takes the argument list; the handler
        // gets the bare string back.
        QVERIFY(server.emitEvent(QStringLiteral("big"), Json::array({big})));
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 5000);
        QCOMPARE(received.first().get<std::string>(), big);
        QVERIFY(server.waitForReports("EVENT", 1));
        const Json upload = server.reports("EVENT").first().value;
        QVERIFY(upload["event"] == "upload");
        QCOMPARE(upload["args"][0]["text"].get<std::string>(), big);
    }

    void reconnectsAfterServerRestart() {
        ClientOnServer fixture;
        auto& [clock, server, client, record] = fixture;
        REQUIRE_CONNECTED(fixture);

        // The server goes away without a Socket.IO disconnect, so the client sees a lost transport
        // and plans a reconnection, unlike after a disconnect the server asks for.
        QVERIFY(server.command({{"cmd", "restart"}}));
        QTRY_COMPARE_WITH_TIMEOUT(record.disconnects.size(), 1, 5000);
        QCOMPARE(record.lastDisconnect(), QStringLiteral("transport close"));
        QVERIFY(!client.isConnected());

        // One millisecond short of the delay. The real 50 ms that follow would let an attempt made
        // too early show up as a second handshake.
        clock.advance(2999ms);
        QTest::qWait(50);
        QCOMPARE(server.reports("HANDSHAKE").size(), 1);
        clock.advance(1ms);
        QTRY_COMPARE_WITH_TIMEOUT(record.connected.size(), 2, 5000);
        // The count covers the connections before and after the restart, so 2 means exactly one
        // reconnection.
        QCOMPARE(server.reports("CONNECTION").size(), 2);
    }

    void detectsASilentServer() {
        // The server pings every 200 ms and waits 300 ms for the answer (real time).
        ClientOnServer fixture("good", 200ms, 300ms);
        auto& [clock, server, client, record] = fixture;
        REQUIRE_CONNECTED(fixture);

        // Several pings come and go: the answers keep the server content.
        QTest::qWait(700);
        QVERIFY(client.isConnected());
        QCOMPARE(record.disconnects.size(), 0);

        QVERIFY(server.command({{"cmd", "silence"}}));
        // The client allows ping interval plus timeout without a ping: 200 + 300 = 500 ms on the
        // virtual clock. That clock stood still while the real pings came in, so the full 500 ms
        // still lie ahead.
        clock.advance(499ms);
        QVERIFY(client.isConnected());
        clock.advance(1ms);
        // Compared without waiting: the timer fires inside advance(), and the client reports the
        // lost connection before it returns.
        QCOMPARE(record.disconnects.size(), 1);
        QCOMPARE(record.lastDisconnect(), QStringLiteral("ping timeout"));

        clock.advance(3000ms);
        QTRY_COMPARE_WITH_TIMEOUT(record.connected.size(), 2, 5000);
    }

    void signalsEveryAnsweredPing() {
        // The server pings every 200 ms (real time) and waits long for each answer.
        ClientOnServer fixture("good", 200ms, 60s);
        auto& [clock, server, client, record] = fixture;
        REQUIRE_CONNECTED(fixture);
        QSignalSpy pinged(&client, &SocketIoClient::pinged);
        // Pings arrive in real time, so the test asks for at least two and not for an exact
        // number.
        QTRY_VERIFY_WITH_TIMEOUT(pinged.size() >= 2, 5000);

        QVERIFY(server.command({{"cmd", "silence"}}));
        // A ping already on its way may still land.
        QTest::qWait(100);
        const qsizetype heard = pinged.size();
        // Three ping intervals of real time. The virtual clock does not move, so the client's own
        // ping limit cannot run out during the silence and the connection survives it.
        QTest::qWait(600);
        QCOMPARE(pinged.size(), heard);

        QVERIFY(server.command({{"cmd", "resume"}}));
        QTRY_VERIFY_WITH_TIMEOUT(pinged.size() >= heard + 2, 5000);
        QVERIFY(client.isConnected());
        QCOMPARE(record.disconnects.size(), 0);
    }

    void carriesReplacedAuthToTheNextHandshake() {
        ClientOnServer fixture("first");
        auto& [clock, server, client, record] = fixture;
        REQUIRE_CONNECTED(fixture);

        // Replacing the auth leaves the running connection alone; it counts from the next
        // handshake, which dropping the connection brings about.
        client.setAuth(tokenAuth("renewed"));
        QVERIFY(server.command({{"cmd", "drop"}}));
        QTRY_COMPARE_WITH_TIMEOUT(record.disconnects.size(), 1, 5000);
        // Advanced only after the disconnect has been seen, because the reconnection timer does
        // not exist before that.
        clock.advance(3000ms);
        QTRY_COMPARE_WITH_TIMEOUT(record.connected.size(), 2, 5000);

        const auto connections = server.reports("CONNECTION");
        QCOMPARE(connections.size(), 2);
        QVERIFY(connections[0].value["auth"] == tokenAuth("first"));
        QVERIFY(connections[1].value["auth"] == tokenAuth("renewed"));
        QVERIFY(connections[1].value["query"]["hwid"] == "desk-01");
    }

    void endsOnServerDisconnectWithoutReconnecting() {
        ClientOnServer fixture;
        auto& [clock, server, client, record] = fixture;
        REQUIRE_CONNECTED(fixture);

        // A disconnect sent by the server is taken as deliberate: the reason differs from a lost
        // transport, and no reconnection timer is started.
        QVERIFY(server.command({{"cmd", "disconnect"}}));
        QTRY_COMPARE_WITH_TIMEOUT(record.disconnects.size(), 1, 5000);
        QCOMPARE(record.lastDisconnect(), QStringLiteral("io server disconnect"));
        QCOMPARE(clock.activeTimerCount(), 0);

        // Told to, it connects again.
        client.open();
        QTRY_COMPARE_WITH_TIMEOUT(record.connected.size(), 2, 5000);
    }

    void disconnectsFromThisSide() {
        ClientOnServer fixture;
        auto& [clock, server, client, record] = fixture;
        REQUIRE_CONNECTED(fixture);

        client.close();
        // The signal comes from within close(), so there is nothing to wait for.
        QCOMPARE(record.disconnects.size(), 1);
        QCOMPARE(record.lastDisconnect(), QStringLiteral("io client disconnect"));
        // The reason shows that the client sent a Socket.IO disconnect packet before leaving; a
        // connection merely cut off would be reported differently.
        QVERIFY(server.waitForReports("DISCONNECT", 1));
        QVERIFY(server.reports("DISCONNECT").first().value["reason"] ==
                "client namespace disconnect");
        QCOMPARE(clock.activeTimerCount(), 0);
    }

    void closesOnAnUnreadablePacketAndReconnects() {
        ClientOnServer fixture;
        auto& [clock, server, client, record] = fixture;
        REQUIRE_CONNECTED(fixture);

        // The 2 marks a Socket.IO event, but its JSON breaks off after the opening brace. The
        // client drops the whole connection, not just the packet, and starts afresh after the
        // usual delay.
        QVERIFY(server.command({{"cmd", "raw"}, {"message", R"(2["e",{)"}}));
        QTRY_COMPARE_WITH_TIMEOUT(record.disconnects.size(), 1, 5000);
        QCOMPARE(record.lastDisconnect(), QStringLiteral("parse error"));
        clock.advance(3000ms);
        QTRY_COMPARE_WITH_TIMEOUT(record.connected.size(), 2, 5000);
    }

    void closesOnAFramePastTheLimitAndReconnects() {
        ClientOnServer fixture;
        auto& [clock, server, client, record] = fixture;
        QList<Json> received;
        client.on(QStringLiteral("huge"), [&](const Json& value) { received.append(value); });
        REQUIRE_CONNECTED(fixture);

        // 3 MiB inside an otherwise well-formed event, so size is the only thing to object to. The
        // connection ends as a closed transport and not as a parse error, and the handler sees
        // nothing of the payload.
        const std::string huge(3 * 1024 * 1024, 'x');
        QVERIFY(server.command({{"cmd", "raw"}, {"message", "2[\"huge\",\"" + huge + "\"]"}}));
        QTRY_COMPARE_WITH_TIMEOUT(record.disconnects.size(), 1, 5000);
        QCOMPARE(record.lastDisconnect(), QStringLiteral("transport close"));
        QVERIFY(received.isEmpty());
        clock.advance(3000ms);
        QTRY_COMPARE_WITH_TIMEOUT(record.connected.size(), 2, 5000);
    }

    void reportsBinaryPacketsAsUnsupported() {
        ClientOnServer fixture;
        auto& [clock, server, client, record] = fixture;
        REQUIRE_CONNECTED(fixture);

        // Type 5 is a binary event, and "1-" announces one attachment to follow. The client
        // reports an error but keeps the connection, in contrast to an unreadable packet.
        QVERIFY(server.command(
            {{"cmd", "raw"}, {"message", R"(51-["file",{"_placeholder":true,"num":0}])"}}));
        QTRY_COMPARE_WITH_TIMEOUT(record.errors.size(), 1, 5000);
        QVERIFY(client.isConnected());
    }

    void timesOutAnOpenThatNeverAnswers() {
        VirtualClock clock;
        ScriptedHttpServer stalling;
        ScriptedHttpServer::Reply stall;
        // The server takes the request and leaves it unanswered, so the WebSocket handshake hangs
        // until the client's own timeout of 20000 ms.
        stall.stall = true;
        stalling.reply(QStringLiteral("/socket.io/"), stall);
        SocketIoClient client(stalling.url(QStringLiteral("/")), appOptions(tokenAuth("good")));
        Recorder record(client);
        client.open();
        // The request has to have arrived before time moves, so that the timeout strikes an open
        // that is really under way.
        QTRY_COMPARE_WITH_TIMEOUT(stalling.requests().size(), 1, 5000);

        clock.advance(19999ms);
        QCOMPARE(record.connectErrors.size(), 0);
        clock.advance(1ms);
        // Like the ping limit, the timeout reports from within advance(), 1 ms after the check
        // that found nothing.
        QCOMPARE(record.connectErrors.size(), 1);
        QCOMPARE(record.connectErrors.first().first().toString(), QStringLiteral("timeout"));
        // The first failed open starts the reconnection.
        clock.advance(3000ms);
        QTRY_COMPARE_WITH_TIMEOUT(stalling.requests().size(), 2, 5000);
    }

    // The upgrade request follows no redirect, to its own origin or another: the token goes in
    // the CONNECT packet after the upgrade, so no redirect can take it anywhere.
    void theUpgradeFollowsNoRedirect_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sameOrigin");
        for (const RedirectCatcher::Case& redirect : RedirectCatcher::cases())
            QTest::newRow(redirect.name) << redirect.status << redirect.sameOrigin;
    }
    void theUpgradeFollowsNoRedirect() {
        QFETCH(int, status);
        QFETCH(bool, sameOrigin);
        VirtualClock clock;
        ScriptedHttpServer endpoint;
        RedirectCatcher catcher;
        QVERIFY(catcher.isListening());
        const QString path = QStringLiteral("/socket.io/");
        catcher.redirect(endpoint, path, status, sameOrigin, ScriptedHttpServer::json(200, "{}"));
        SocketIoClient client(endpoint.url(QStringLiteral("/")), appOptions(tokenAuth("secret")));
        Recorder record(client);

        client.open();
        QTRY_COMPARE_WITH_TIMEOUT(record.connectErrors.size(), 1, 5000);
        QCOMPARE(endpoint.requestsTo(path).size(), 1);
        QCOMPARE(endpoint.requestsTo(RedirectCatcher::movedPath(path)).size(), 0);
        QVERIFY2(catcher.requests().isEmpty(), qPrintable(catcher.reached()));
        QCOMPARE(record.connected.size(), 0);
    }

    void backsOffWhileNothingListens() {
        VirtualClock clock;
        SocketIoClient client(QUrl(freeLoopbackUrl()), appOptions(tokenAuth("good")));
        Recorder record(client);
        client.open();
        QTRY_COMPARE_WITH_TIMEOUT(record.connectErrors.size(), 1, 5000);
        // The wording comes from the network layer and may vary, so the test asks only that there
        // is some.
        QVERIFY(!record.connectErrors.first().first().toString().isEmpty());

        // 3000 ms, then 6000 ms capped at 5000 ms.
        clock.advance(3000ms);
        QTRY_COMPARE_WITH_TIMEOUT(record.connectErrors.size(), 2, 5000);
        // The second delay counts from the second failure. That failure had to be awaited first:
        // time advanced before its timer was set would not count towards it.
        clock.advance(4999ms);
        QTest::qWait(50);
        QCOMPARE(record.connectErrors.size(), 2);
        clock.advance(1ms);
        QTRY_COMPARE_WITH_TIMEOUT(record.connectErrors.size(), 3, 5000);
    }

    void disposeWhileConnectingSignalsNothing() {
        ClientOnServer fixture;
        auto& [clock, server, client, record] = fixture;
        REQUIRE_SERVER(server);
        bool called = false;
        client.on(QStringLiteral("useronline"), [&](const Json&) { called = true; });
        client.open();
        // No event loop turn lies between open() and dispose(), so the client is given up in
        // mid-connection.
        client.dispose();

        // Real time first, for anything the network still delivers, then virtual time, for any
        // timer left behind. Neither may produce a signal.
        QTest::qWait(300);
        clock.advance(60s);
        QCOMPARE(record.connected.size() + record.connectErrors.size() + record.disconnects.size(),
                 0);
        QCOMPARE(clock.activeTimerCount(), 0);
        // The handler was registered before dispose(), which has to silence it too.
        QVERIFY(server.emitEvent(QStringLiteral("useronline"), Json::array({1})));
        QTest::qWait(100);
        QVERIFY(!called);
        QVERIFY(!client.isConnected());
    }

    void disposeWhenConnectedIgnoresLateFrames() {
        ClientOnServer fixture;
        auto& [clock, server, client, record] = fixture;
        int calls = 0;
        client.on(QStringLiteral("useronline"), [&](const Json&) { ++calls; });
        REQUIRE_CONNECTED(fixture);
        // The server greets every socket; wait until that is behind us.
        QVERIFY(server.emitEvent(QStringLiteral("useronline"), Json::array({1})));
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 5000);

        // Unlike close(), dispose() gives no disconnected signal, yet the server still hears a
        // proper goodbye, as its report shows below.
        client.dispose();
        // Two late messages are tried, an event and a server-side disconnect: the first must not
        // reach the handler, nor the second cause a signal or a reconnection.
        QVERIFY(server.emitEvent(QStringLiteral("useronline"), Json::array({2})));
        QVERIFY(server.command({{"cmd", "disconnect"}}));
        QVERIFY(server.waitForReports("DISCONNECT", 1));
        QTest::qWait(100);
        clock.advance(60s);
        QCOMPARE(calls, 1);
        QCOMPARE(record.disconnects.size(), 0);
        QCOMPARE(clock.activeTimerCount(), 0);
        QVERIFY(server.reports("DISCONNECT").first().value["reason"] ==
                "client namespace disconnect");
    }

    void refusesAddressesItCannotServe_data() {
        QTest::addColumn<QString>("url");
        // The path of the address names a Socket.IO namespace, and anything but the root is
        // refused.
        QTest::newRow("other namespace") << "http://127.0.0.1:1/admin";
        QTest::newRow("ftp") << "ftp://127.0.0.1/";
        QTest::newRow("no host") << "http:///";
    }
    void refusesAddressesItCannotServe() {
        QFETCH(QString, url);
        // The refusal comes from the constructor, before any connection is tried, so a client with
        // an unusable address never comes into being.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SocketIoClient(QUrl(url), {}));
    }
};

QTEST_GUILESS_MAIN(SocketIoClientTest)
#include "socket_io_client_test.moc"
