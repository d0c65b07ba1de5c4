/*
 * Drives the transport over local HTTP and Socket.IO servers and compares what they received, and
 * what the callbacks gathered, with the expected values. Each test builds its own BackgroundWorld,
 * adjusts the shared configuration or the scripted answers, and calls makeWorker(), which creates
 * the transport under test. Requests are read back through world.checks() and world.http,
 * handshakes through socketServer reports, and events through world.presence. Two kinds of time
 * are at work: the transport's limits run on the virtual clock and pass when a test advances it,
 * while the QTRY_ waits run in real time so that network traffic can finish.
 */
#include "background/android_online_transport.h"

#include "background/online_authentication_required.h"
#include "background_world.h"
#include "platform/failure.h"
#include "session/auth_session.h"
#include "support/run_task.h"
#include "support/test_tokens.h"

#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row with a fresh world.
class AndroidOnlineTransportTest : public QObject {
    Q_OBJECT

private slots:
    // The playerName column holds JSON text, not the name itself, so a row can tell a missing key
    // (no bytes), a JSON null and an empty JSON string apart.
    void theCheckSendsTheConfiguredIdentity_data() {
        QTest::addColumn<QByteArray>("playerName");
        QTest::addColumn<bool>("heartbeat");
        QTest::addColumn<QString>("expectedQuery");
        // The identifiers repeat BackgroundWorld's eosId, hwid and version. The whole query is
        // compared as one string, so the order of the parameters counts too.
        const QString base = QStringLiteral("eosid=0002a1b2c3d4e5f60718293a4b5c6d01&hwid=INSTALL-"
                                            "background-test&version=3.1.1.0");
        QTest::newRow("no player name") << QByteArray() << false << base + "&mode=start";
        QTest::newRow("null player name") << QByteArray("null") << true << base + "&mode=heartbeat";
        // An empty name is still a name: the parameter is sent with nothing after the equals sign,
        // while a missing or null name leaves the parameter out.
        QTest::newRow("empty player name")
            << QByteArray(R"("")") << false << base + "&mode=start&name=";
        // The name contains a space, an ampersand and an equals sign, which must go out as %20,
        // %26 and %3D. Unescaped, the ampersand would end the name and co=1 would arrive as a
        // parameter of its own. Each Thai letter becomes three escaped UTF-8 bytes, for example
        // %E0%B8%AA for the first.
        QTest::newRow("a name that would split the query")
            << QByteArray(R"("สม ชาย&co=1")") << true
            << base +
                   "&mode=heartbeat&name=%E0%B8%AA%E0%B8%A1%20%E0%B8%8A%E0%B8%B2%E0%B8%A2%26co%3D1";
    }
    void theCheckSendsTheConfiguredIdentity() {
        QFETCH(QByteArray, playerName);
        QFETCH(bool, heartbeat);
        QFETCH(QString, expectedQuery);
        // No REQUIRE_WORLD here, because check() is the one call made and its request goes to the
        // scripted HTTP server.
        BackgroundWorld world;
        // Empty bytes are not JSON text and cannot be parsed, so they mark the row in which the
        // key is removed from the configuration.
        if (playerName.isEmpty())
            world.config->erase("playerName");
        else
            (*world.config)["playerName"] = Json::parse(playerName.toStdString());
        world.makeWorker();

        runTask(world.transport->check(heartbeat));

        const auto request = world.checks().first();
        // The raw request target is compared, before any decoding, so the percent escapes
        // themselves are verified.
        QCOMPARE(QString::fromLatin1(request.target),
                 QStringLiteral("/ruvurav/checkeosid?") + expectedQuery);
        QCOMPARE(request.headers.value("authorization"), QByteArray("Bearer token-1"));
        QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));
        // In HTTP, identity asks the server to send the body without compression.
        QCOMPARE(request.headers.value("accept-encoding"), QByteArray("identity"));
    }

    // Follows one renewed token to the four places that must take it over: the shared
    // configuration, the stored session, the next HTTP request and the next socket handshake.
    void aRenewedTokenIsUsedEverywhere() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        const QString stored = TestTokens::usable("stored");
        const QString renewed = TestTokens::usable("renewed");
        // Puts a session into the store before the check.
        // aRenewedTokenIsNotStoredForASessionThatIsNotDiscords leaves this step out and expects
        // the store to stay empty.
        runTask(AuthSession::save(stored, Json::object(), true));
        (*world.config)["token"] = stored.toStdString();
        Json data = world.playerData(60);
        data["token"] = renewed.toStdString();
        world.answerChecks(200, data);
        world.makeWorker();
        // Connecting before the check makes the first handshake use the old token, so the later
        // reconnection is what has to show the renewed one.
        runTask(world.transport->connect());

        runTask(world.transport->check(false));
        COMPARE_JSON((*world.config)["token"], renewed.toStdString());
        QCOMPARE(runTask(AuthSession::loadToken()), std::optional<QString>(renewed));

        // The first check was itself sent with the old token; a second request is needed to see
        // which bearer follows the renewal.
        runTask(world.transport->check(true));
        QCOMPARE(world.checks().last().headers.value("authorization"),
                 "Bearer " + renewed.toUtf8());

        // The socket's next connection authenticates with the renewed token.
        QVERIFY(world.socketServer.command({{"cmd", "drop"}}));
        QVERIFY(world.socketServer.waitForReports(QStringLiteral("HANDSHAKE"), 1));
        // The reconnection waits on virtual time, so the second handshake is awaited after the
        // clock has moved. Handshake reports add up: the first comes from connect(), the second
        // from the reconnection.
        world.clock.advance(5s);
        QVERIFY(world.socketServer.waitForReports(QStringLiteral("HANDSHAKE"), 2));
        COMPARE_JSON(world.socketServer.reports(QStringLiteral("HANDSHAKE")).last().value["auth"],
                     (Json{{"token", renewed.toStdString()}}));
    }

    // An empty string in the reply's token field must leave the configured token in place instead
    // of replacing it with nothing.
    void anEmptyTokenIsNoRenewal() {
        BackgroundWorld world;
        Json data = world.playerData(60);
        data["token"] = "";
        world.answerChecks(200, data);
        world.makeWorker();

        runTask(world.transport->check(false));
        // The first check receives the empty token, and this one shows which bearer the transport
        // sends afterwards.
        runTask(world.transport->check(true));

        COMPARE_JSON((*world.config)["token"], "token-1");
        QCOMPARE(world.checks().last().headers.value("authorization"),
                 QByteArray("Bearer token-1"));
    }

    // The store is empty when the renewed token arrives, and it has to be empty afterwards:
    // renewing does not create a stored session.
    void aRenewedTokenIsNotStoredForASessionThatIsNotDiscords() {
        BackgroundWorld world;
        Json data = world.playerData(60);
        data["token"] = TestTokens::usable("renewed").toStdString();
        world.answerChecks(200, data);
        world.makeWorker();

        runTask(world.transport->check(false));

        QCOMPARE(runTask(AuthSession::loadToken()), std::optional<QString>());
    }

    // A payload is delivered when it is a map whose eosId is missing, null or equal to the
    // configured one. A different eosId, or a payload that is not a map, is dropped.
    void presenceEventsOfOtherMembersAreIgnored_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("this member")
            << QByteArray(R"({"eosId":"0002a1b2c3d4e5f60718293a4b5c6d01"})") << true;
        QTest::newRow("no eosId") << QByteArray(R"({"mapName":"TheIsland_WP"})") << true;
        QTest::newRow("null eosId") << QByteArray(R"({"eosId":null})") << true;
        QTest::newRow("another member") << QByteArray(R"({"eosId":"someone-else"})") << false;
        QTest::newRow("not a map") << QByteArray(R"("เข้าเกมแล้ว")") << false;
        QTest::newRow("null") << QByteArray("null") << false;
    }
    // A dropped event leaves nothing to wait for, so a marker is sent after it on the same socket.
    // The marker is a map without an eosId and therefore passes the filter itself.
    void presenceEventsOfOtherMembersAreIgnored() {
        QFETCH(QByteArray, payload);
        QFETCH(bool, delivered);
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        world.makeWorker();
        runTask(world.transport->connect());

        QVERIFY(world.socketServer.emitEvent(QStringLiteral("player_game_offline"),
                                             Json::array({Json::parse(payload.toStdString())})));
        // A marker event after it: once the marker arrived, the first one was judged.
        QVERIFY(world.socketServer.emitEvent(QStringLiteral("kickplayer_online_status"),
                                             Json::array({Json{{"marker", true}}})));
        QTRY_VERIFY_WITH_TIMEOUT(
            !world.presence.isEmpty() && world.presence.last().contains("marker"), 5000);
        // The marker accounts for one entry, so a delivered payload gives two and an ignored one
        // leaves one.
        QCOMPARE(world.presence.size(), delivered ? 2 : 1);
    }

    // The service may also append an underscore and the device's hwid to an event name. Such a
    // name counts for this device when the suffix equals the configured hwid.
    void presenceArrivesUnderTheDevicesOwnNames_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("game login of this device")
            << "kickplayer_online_status_INSTALL-background-test" << true;
        QTest::newRow("game logout of this device")
            << "player_game_offline_INSTALL-background-test" << true;
        QTest::newRow("another device") << "player_game_offline_INSTALL-other" << false;
    }
    void presenceArrivesUnderTheDevicesOwnNames() {
        QFETCH(QString, event);
        QFETCH(bool, delivered);
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        world.makeWorker();
        runTask(world.transport->connect());

        // The payload has no eosId, so the member filter lets it through and the event's name
        // alone decides whether it is delivered.
        QVERIFY(world.socketServer.emitEvent(event, Json::array({Json{{"first", true}}})));
        QVERIFY(world.socketServer.emitEvent(QStringLiteral("kickplayer_online_status"),
                                             Json::array({Json{{"marker", true}}})));
        QTRY_VERIFY_WITH_TIMEOUT(
            !world.presence.isEmpty() && world.presence.last().contains("marker"), 5000);
        QCOMPARE(world.presence.size(), delivered ? 2 : 1);
    }

    // A service that announces each login and logout under both names gives one event and, for
    // a logout, one check; the same name twice is two events.
    void presenceUnderBothNamesArrivesOnce_data() {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("delivered");
        QTest::addColumn<int>("checks");
        const QString login = QStringLiteral("kickplayer_online_status");
        const QString logout = QStringLiteral("player_game_offline");
        const QString device = QLatin1Char('_') + BackgroundWorld::hwid;
        // The second event carries the other name for the same logout and is dropped, leaving one
        // delivery and one check.
        QTest::newRow("a logout under both names")
            << QStringList{logout, logout + device} << 1 << 1;
        QTest::newRow("the device's name first") << QStringList{logout + device, logout} << 1 << 1;
        // A login starts no check, hence the zero in the last column.
        QTest::newRow("a login under both names") << QStringList{login, login + device} << 1 << 0;
        QTest::newRow("two logouts under the device's name")
            << QStringList{logout + device, logout + device} << 2 << 2;
        // Four events form two pairs. The plain name returning as the third event opens a new
        // logout instead of being taken for another copy of the first, so two are delivered and
        // two checks follow.
        QTest::newRow("two logouts under both names")
            << QStringList{logout, logout + device, logout, logout + device} << 2 << 2;
        QTest::newRow("a login and a logout under both names")
            << QStringList{login, login + device, logout, logout + device} << 2 << 1;
    }
    void presenceUnderBothNamesArrivesOnce() {
        QFETCH(QStringList, events);
        QFETCH(int, delivered);
        QFETCH(int, checks);
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        world.answerChecks(200, world.playerData(100));
        world.makeWorker();
        runTask(world.transport->connect());

        // The same payload goes out under each name, so the events of one row differ in nothing
        // but their names.
        const Json payload{{"eosId", BackgroundWorld::eosId}, {"mapName", "TheIsland_WP"}};
        for (const QString& event : events)
            QVERIFY(world.socketServer.emitEvent(event, Json::array({payload})));
        QVERIFY(world.socketServer.emitEvent(QStringLiteral("kickplayer_online_status"),
                                             Json::array({Json{{"marker", true}}})));
        QTRY_VERIFY_WITH_TIMEOUT(
            !world.presence.isEmpty() && world.presence.last().contains("marker"), 5000);
        // The added one is the marker. It uses the plain login name but has a different payload,
        // and it must be delivered even right after a login pair.
        QCOMPARE(world.presence.size(), delivered + 1);
        QTRY_COMPARE_WITH_TIMEOUT(world.checks().size(), checks, 5000);
        // The wait above ends as soon as the count is reached, at once when zero is expected.
        // Another 100 ms of real time gives a surplus check the chance to show up before the count
        // is compared again.
        QTest::qWait(100);
        QCOMPARE(world.checks().size(), checks);
    }

    void anUnauthorizedConnectionFailsAtOnce() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        (*world.config)["token"] = "refused";
        world.makeWorker();

        // The probe starts the task and keeps its outcome, so the test can look at the failure
        // instead of having it thrown.
        TaskProbe<void> connect(world.transport->connect());
        // Real time only: the 20-second limit is virtual and never reached here.
        QTRY_VERIFY_WITH_TIMEOUT(connect.isDone(), 5000);
        QVERIFY(connect.failedWith<OnlineAuthenticationRequired>());
        // The connected callback raises this counter, so zero means the transport did not report a
        // connection before it failed.
        QCOMPARE(world.connections, 0);
    }

    // A service that is not there is told at the first refused connection.
    void aRefusedConnectionFailsAtOnce() {
        BackgroundWorld world;
        (*world.config)["socketUrl"] = "http://127.0.0.1:9/";
        world.makeWorker();

        TaskProbe<void> connect(world.transport->connect());
        // Real time only: the 20-second limit is virtual and never reached here.
        QTRY_VERIFY_WITH_TIMEOUT(connect.isDone(), 5000);
        // A StateError rather than a TimeoutError shows that the refusal itself ended the attempt,
        // not the time limit.
        QVERIFY(connect.failedWith<StateError>());
    }

    // One that takes the connection and never answers is given 20 seconds.
    void connectingTimesOutAfterTwentySeconds() {
        BackgroundWorld world;
        // The operating system completes the TCP connection for a listening socket, but nothing
        // here reads or writes, so the client's handshake request stays unanswered.
        QTcpServer silent;
        // Without a port argument Qt picks a free one, which is why serverPort() is read after
        // listen().
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        (*world.config)["socketUrl"] =
            QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()).toStdString();
        world.makeWorker();

        TaskProbe<void> connect(world.transport->connect());
        // The clock may move only once the client has connected; otherwise virtual time could pass
        // before the attempt is under way.
        QTRY_VERIFY(silent.hasPendingConnections());
        // Nineteen seconds must leave the attempt pending and one more must end it, which pins the
        // limit at 20 seconds.
        world.clock.advance(19s);
        QVERIFY(!connect.isDone());
        world.clock.advance(1s);
        QVERIFY(connect.isDone());
        // The limit's own time-out, or the engine's, which gives up on its request at the same
        // moment.
        QVERIFY(connect.failedWith<TimeoutError>() || connect.failedWith<StateError>());
    }

    void afterDisconnectNothingArrives() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        world.makeWorker();
        runTask(world.transport->connect());
        QCOMPARE(world.connections, 1);

        world.transport->disconnect();
        QVERIFY(world.transport->isClosed());
        QVERIFY(!world.transport->isSocketConnected());
        // The attempt must already have failed when connect() returns, since isDone() is read on
        // the next line without any wait.
        TaskProbe<void> connect(world.transport->connect());
        QVERIFY(connect.isDone());
        QCOMPARE(describeFailure(connect.failure()),
                 QStringLiteral("Bad state: Online session stopped"));

        QVERIFY(world.socketServer.emitEvent(QStringLiteral("player_game_offline"),
                                             Json::array({Json::object()})));
        // An event that must not arrive cannot be waited for, so 200 ms of real time is allowed
        // for it to turn up.
        QTest::qWait(200);
        QCOMPARE(world.presence.size(), 0);
        // Requests still go out until close() closes the HTTP client.
        runTask(world.transport->check(true));
        QCOMPARE(world.checks().size(), 1);
    }

    // The given column says whether check() and claim() succeed. A JSON map is accepted even with
    // HTTP status 500, while a 200 fails if its body is not JSON or is JSON of another shape, such
    // as a list.
    void repliesAreJudgedByTheirBodyNotTheirStatus_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("given");
        QTest::newRow("500 with an envelope")
            << 500 << QByteArray(R"({"code":200,"data":{}})") << true;
        QTest::newRow("200 with an HTML page") << 200 << QByteArray("<html>oops</html>") << false;
        QTest::newRow("200 with a JSON list") << 200 << QByteArray("[1,2]") << false;
    }
    void repliesAreJudgedByTheirBodyNotTheirStatus() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, given);
        BackgroundWorld world;
        // Both endpoints get the same reply, so one row covers check() and claim() together. These
        // replies take the place of the handlers set by BackgroundWorld's constructor.
        world.http.reply(QStringLiteral("/ruvurav/checkeosid"),
                         ScriptedHttpServer::json(status, body));
        world.http.reply(QStringLiteral("/ruvurav/onlinecheck"),
                         ScriptedHttpServer::json(status, body));
        world.makeWorker();

        TaskProbe<Json> check(world.transport->check(true));
        TaskProbe<Json> claim(world.transport->claim(QStringLiteral("claim-token")));
        QTRY_VERIFY_WITH_TIMEOUT(check.isDone() && claim.isDone(), 5000);

        QCOMPARE(!check.failure(), given);
        QCOMPARE(!claim.failure(), given);
        if (given)
            COMPARE_JSON(*check.result(), Json::parse(body.toStdString()));
        else
            QVERIFY(check.failedWith<DecodeError>());
        // The bearer must be the token handed to claim(), not the token-1 held in the
        // configuration.
        QCOMPARE(world.http.requestsTo(QStringLiteral("/ruvurav/onlinecheck"))
                     .first()
                     .headers.value("authorization"),
                 QByteArray("Bearer claim-token"));
    }

    void aCheckThatNeverAnswersTimesOutAfterFifteenSeconds() {
        BackgroundWorld world;
        world.stall(QStringLiteral("/ruvurav/checkeosid"));
        world.makeWorker();

        TaskProbe<Json> check(world.transport->check(true));
        // The request has to be at the server before the clock moves, so that the 15 seconds are
        // spent waiting for an answer: 14 leave the check pending and one more ends it.
        QTRY_COMPARE_WITH_TIMEOUT(world.checks().size(), 1, 5000);
        world.clock.advance(14s);
        QVERIFY(!check.isDone());
        world.clock.advance(1s);
        QTRY_VERIFY_WITH_TIMEOUT(check.isDone(), 5000);
        QVERIFY(check.failedWith<TimeoutError>());
    }

    // The failure column has three forms: empty for success, the word decode for a DecodeError,
    // and otherwise the exact text of the failure, built from the message in the reply.
    void closeEndsTheSessionAndTheHttpClient_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("failure");
        QTest::newRow("released") << QByteArray(R"({"code":200,"message":"ok"})") << QString();
        QTest::newRow("refused") << QByteArray(R"({"code":400,"message":"ข้อมูลไม่ถูกต้อง"})")
                                 << QStringLiteral("Bad state: ข้อมูลไม่ถูกต้อง");
        QTest::newRow("not JSON") << QByteArray("nope") << QStringLiteral("decode");
    }
    void closeEndsTheSessionAndTheHttpClient() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, failure);
        BackgroundWorld world;
        world.http.reply(QStringLiteral("/ruvurav/updateeosid"),
                         ScriptedHttpServer::json(200, reply));
        world.makeWorker();

        TaskProbe<void> close(world.transport->close());
        QTRY_VERIFY_WITH_TIMEOUT(close.isDone(), 5000);

        if (failure.isEmpty())
            QVERIFY(!close.failure());
        else if (failure == u"decode")
            QVERIFY(close.failedWith<DecodeError>());
        else
            QCOMPARE(describeFailure(close.failure()), failure);
        const auto request = world.http.requestsTo(QStringLiteral("/ruvurav/updateeosid")).first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/ruvurav/updateeosid"));
        QCOMPARE(request.headers.value("content-type"),
                 QByteArray("application/json; charset=UTF-8"));
        // This runs for the refused and undecodable replies as well, so the HTTP client must be
        // closed even when ending the session fails. The later check fails without a request
        // reaching the server.
        TaskProbe<Json> later(world.transport->check(true));
        QTRY_VERIFY_WITH_TIMEOUT(later.isDone(), 5000);
        QVERIFY(later.failure());
        QCOMPARE(world.checks().size(), 0);
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include after it
// is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(AndroidOnlineTransportTest)
#include "android_online_transport_test.moc"
