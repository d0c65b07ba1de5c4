/*
 * Exercises the EOS ID check end to end, against a scripted HTTP server for the reply and a
 * Socket.IO server for the realtime link. A test builds a World, signs in if it needs a token,
 * scripts the reply, then starts the check and inspects what reached both servers and which token
 * is stored afterwards. The expected order is link first, request second, token storage last, so a
 * refused link means no request. The link belongs to the whole process, so state could leak
 * between tests unless World releases it.
 */
#include "fake_connectivity.h"
#include "platform/failure.h"
#include "platform/socketio/socket_io_test_server.h"
#include "service_fixture.h"
#include "services/card_api.h"
#include "services/eos_service.h"
#include "services/socket_manager.h"
#include "session/device_info.h"
#include "support/virtual_clock.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// The scripted card API and the genuine Socket.IO server, with the process-wide realtime link
// pointed at both and released again at the end.
struct World {
    World() {
        // Runs in the constructor body because both servers are members and must exist before
        // their URLs can be read.
        DotEnv::instance().loadText("API_BASE_URL=" + service.server.url("/ruvurav").toEncoded() +
                                    "\nSOCKET_SERVER_URL=" + socketServer.url().toEncoded() + "\n");
    }
    ~World() {
        // The destructor body runs before the members are destroyed, so the link lets go and
        // pending events are handled while both servers still exist.
        SocketManager::instance().clearAuthentication();
        VirtualClock::drainEvents();
    }

    // Answers the check with `body`, noting whether the realtime link was up by then.
    void answerChecks(const QByteArray& body, std::function<void()> whileAnswering = {}) {
        // Adds one entry per request, so the list's length also counts the checks. The hook runs
        // before the reply is returned, which lets a test change state while a check is in flight.
        service.server.on("/ruvurav/checkeosid", [this, body, whileAnswering](const auto&) {
            linkUpAtCheck.append(SocketManager::instance().isConnected());
            if (whileAnswering)
                whileAnswering();
            return ScriptedHttpServer::json(200, body);
        });
    }

    std::optional<QString> storedToken() { return runTask(EosService::loadToken()); }

    ServiceFixture service;
    FakeConnectivity connectivity;
    SocketIoTestServer socketServer;
    QList<bool> linkUpAtCheck;
};

// Tests compare the stored token with a fresh call to this, so the same label must give the same
// token each time.
QString renewedToken() {
    return ServiceFixture::usableToken("renewed");
}

// The code is pasted in as raw JSON, so a caller can pass a number or a quoted string. The text
// has no spaces because tests compare it exactly with the dumped result.
QByteArray replyRenewing(const QByteArray& code = "200") {
    return R"({"code":)" + code + R"(,"data":{"IsOnline":false,"token":")" +
           renewedToken().toLatin1() + R"("}})";
}

} // namespace

// A macro, because QVERIFY2 returns from the function it stands in; inside a helper function it
// would not end the test.
#define REQUIRE_SERVER(world)                                                                      \
    QVERIFY2((world).socketServer.isRunning(), qPrintable((world).socketServer.startFailure()))

class EosServiceTest : public QObject {
    Q_OBJECT

private slots:
    void withoutATokenNothingIsSent() {
        World world;
        REQUIRE_SERVER(world);

        const Json reply = runTask(EosService::checkEosIdAPI("eos-1", "Rex"));

        // This 401 is produced locally, as no request reaches the server. The comparison also
        // fixes the key order: code, message, data.
        QCOMPARE(QString::fromStdString(reply.dump()),
                 QString(R"({"code":401,"message":"กรุณาเข้าสู่ระบบด้วย Discord ใหม่","data":null})"));
        QVERIFY(world.service.server.requests().isEmpty());
        QVERIFY(!SocketManager::instance().isConnected());
        QVERIFY(world.socketServer.reports("HANDSHAKE").isEmpty());
    }

    void connectsTheLinkFirstAndStoresARenewedToken() {
        World world;
        REQUIRE_SERVER(world);
        const QString token = world.service.signIn();
        world.answerChecks(replyRenewing());
        const DeviceInfo device = runTask(getDeviceInfo());

        // The probe keeps the outcome, so failure and result can be examined separately, while the
        // QTRY macro runs the event loop that the link and the request depend on.
        TaskProbe<Json> check(EosService::checkEosIdAPI("a+b", "ก ข", true));
        QTRY_VERIFY_WITH_TIMEOUT(check.isDone(), 5000);

        QVERIFY(!check.failure());
        QCOMPARE(QString::fromStdString(check.result()->dump()), QString(replyRenewing()));
        // A single true means that exactly one check was sent and the link was already connected
        // when it arrived.
        QCOMPARE(world.linkUpAtCheck, QList<bool>{true});
        const auto handshakes = world.socketServer.reports("HANDSHAKE");
        QCOMPARE(handshakes.size(), 1);
        QCOMPARE(
            QString::fromStdString(handshakes.first().value["auth"]["token"].get<std::string>()),
            token);
        const auto& request = world.service.server.requests().first();
        QCOMPARE(request.headers.value("authorization"), "Bearer " + token.toLatin1());
        const QUrlQuery query = request.query();
        QCOMPARE(query.queryItemValue("eosid", QUrl::FullyDecoded), QString("a+b"));
        QCOMPARE(query.queryItemValue("hwid", QUrl::FullyDecoded), device.deviceId);
        QCOMPARE(query.queryItemValue("version", QUrl::FullyDecoded), device.version);
        QCOMPARE(query.queryItemValue("mode"), QString("heartbeat"));
        QCOMPARE(query.queryItemValue("name", QUrl::FullyDecoded), QString("ก ข"));
        QCOMPARE(world.storedToken(), std::optional<QString>(renewedToken()));

        // The link's next handshake carries the renewed token.
        QVERIFY(world.socketServer.command({{"cmd", "drop"}}));
        // The loss must be noticed before the clock moves; otherwise the five seconds could pass
        // before a reconnect is scheduled.
        QTRY_VERIFY(!SocketManager::instance().isConnected());
        clock.advance(5s);
        QVERIFY(world.socketServer.waitForReports("HANDSHAKE", 2));
        QCOMPARE(QString::fromStdString(world.socketServer.reports("HANDSHAKE")[1]
                                            .value["auth"]["token"]
                                            .get<std::string>()),
                 renewedToken());
    }

    void aTokenFromACheckOvertakenBySignOutIsDropped() {
        World world;
        REQUIRE_SERVER(world);
        const QString token = world.service.signIn();
        // Raises the session generation after the request has arrived but before its reply leaves.
        // The stored token itself is untouched, so finding the original one afterwards shows that
        // the renewed one was dropped, although the caller still receives the reply with code 200.
        world.answerChecks(replyRenewing(), [] { raiseSessionGeneration(); });

        TaskProbe<Json> check(EosService::checkEosIdAPI("eos-1", std::nullopt));
        QTRY_VERIFY_WITH_TIMEOUT(check.isDone(), 5000);

        QVERIFY(!check.failure());
        QCOMPARE((*check.result())["code"].get<int>(), 200);
        QCOMPARE(world.storedToken(), std::optional<QString>(token));
    }

    void storesOnlyARenewedTokenOfASuccess_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("code 401 with data") << replyRenewing("401") << "kept";
        // The raw string includes its quotes, so the code becomes the JSON text "200" rather than
        // the number 200, and that does not count as success.
        QTest::newRow("code as text") << replyRenewing(R"("200")") << "kept";
        QTest::newRow("token null")
            << QByteArray(R"({"code":200,"data":{"token":null}})") << "kept";
        QTest::newRow("data not an object") << QByteArray(R"({"code":200,"data":"x"})") << "kept";
        // A null token is treated as no renewal, but a token of the wrong type makes the whole
        // check fail.
        QTest::newRow("token not a text")
            << QByteArray(R"({"code":200,"data":{"token":42}})") << "DecodeError";
    }
    void storesOnlyARenewedTokenOfASuccess() {
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        World world;
        REQUIRE_SERVER(world);
        const QString token = world.service.signIn();
        world.answerChecks(body);

        TaskProbe<Json> check(EosService::checkEosIdAPI("eos-1", std::nullopt));
        QTRY_VERIFY_WITH_TIMEOUT(check.isDone(), 5000);

        QCOMPARE(check.failedWith<DecodeError>() ? QString("DecodeError") : QString("kept"),
                 outcome);
        if (!check.failure())
            QCOMPARE(QString::fromStdString(check.result()->dump()), QString(body));
        // Holds for each row, including the one that ends in a DecodeError: the token from signing
        // in stays in place.
        QCOMPARE(world.storedToken(), std::optional<QString>(token));
    }

    void aRefusedLinkSendsNoCheck() {
        World world;
        REQUIRE_SERVER(world);
        const QString token = world.service.signIn();
        // Must come before the check, since the check itself opens the link. The refusal applies
        // to this token.
        QVERIFY(world.socketServer.command({{"cmd", "refuse"}, {"token", token.toStdString()}}));
        // Scripts a successful answer, so the failure expected below cannot come from the HTTP
        // side.
        world.answerChecks(R"({"code":200,"data":{}})");

        TaskProbe<Json> check(EosService::checkEosIdAPI("eos-1", std::nullopt));
        QTRY_VERIFY_WITH_TIMEOUT(check.isDone(), 5000);

        // The message matches the one for a missing token, but here it arrives as a thrown
        // StateError instead of a JSON reply with code 401.
        QVERIFY(check.failedWith<StateError>());
        QCOMPARE(describeFailure(check.failure()),
                 QString("Bad state: กรุณาเข้าสู่ระบบด้วย Discord ใหม่"));
        QVERIFY(world.service.server.requests().isEmpty());
    }

private:
    // One clock for the whole run: the process-wide link keeps the timers it made.
    VirtualClock clock;
};

QTEST_GUILESS_MAIN(EosServiceTest)
#include "eos_service_test.moc"
