/*
 * Runs the three card service calls and the claim helper against a scripted local HTTP server and
 * checks both what goes out and what comes back. A test builds a ServiceFixture, usually signs in
 * to get a token, scripts a reply for one path, runs the coroutine to its end and then reads the
 * recorded requests. Replies must be scripted before the call starts. The calls judge a reply
 * differently: the player check goes by the JSON envelope, while claims and the release go by the
 * HTTP status. Time-out tests replace real waiting with a VirtualClock moved by hand.
 */
#include "platform/failure.h"
#include "platform/log.h"
#include "service_fixture.h"
#include "services/card_api.h"
#include "support/virtual_clock.h"

#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Turns a thrown failure into text so that a test can compare it with one QCOMPARE. A task that
// succeeds gives the marker "(no failure)", which differs from the texts expected here, so an
// unexpected success fails the comparison. The task's own result is dropped.
template <typename T> QString failureOf(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const std::exception& failure) {
        return describeFailure(failure);
    }
    return QStringLiteral("(no failure)");
}

// Sets the content type after json() has built the reply, so the test decides it. The default
// names no charset, which matters to the release call because it picks its text decoding from this
// header.
ScriptedHttpServer::Reply replyWith(int status, const QByteArray& body,
                                    const QByteArray& contentType = "application/json") {
    ScriptedHttpServer::Reply reply = ScriptedHttpServer::json(status, body);
    reply.contentType = contentType;
    return reply;
}

} // namespace

// The private slots are the tests. Qt runs a slot ending in _data first, then its namesake once
// per row. QFETCH finds a column by name and needs the type given to addColumn, and a row must
// fill the columns in the order they were added. A bare literal enters a row as a QString, so byte
// columns need an explicit QByteArray.
class CardApiTest : public QObject {
    Q_OBJECT

private slots:
    void checkEosIdSendsItsQueryInOrderAndEncoded_data() {
        QTest::addColumn<QString>("eosId");
        QTest::addColumn<bool>("heartbeat");
        QTest::addColumn<std::optional<QString>>("playerName");
        QTest::addColumn<QByteArray>("query");

        QTest::newRow("start without name")
            << "eos-1" << false << std::optional<QString>()
            << QByteArray("eosid=eos-1&hwid=dev%3A1&version=3.1.1.0&mode=start");
        // An empty name has to act like an absent one: the query ends at mode=start, with no
        // dangling "name=".
        QTest::newRow("start with empty name")
            << "eos-1" << false << std::optional<QString>("")
            << QByteArray("eosid=eos-1&hwid=dev%3A1&version=3.1.1.0&mode=start");
        QTest::newRow("heartbeat with name")
            << "eos-1" << true << std::optional<QString>("Rex")
            << QByteArray("eosid=eos-1&hwid=dev%3A1&version=3.1.1.0&mode=heartbeat&name=Rex");
        // The reserved characters have to be escaped or the server would split the query wrongly:
        // "+" becomes %2B because a raw plus is often read as a space, "&" becomes %26 and "="
        // becomes %3D. Thai letters go out as their UTF-8 bytes, so ก is %E0%B8%81, and the space
        // is %20 rather than "+".
        QTest::newRow("spaces, & and Thai")
            << "a+b/c" << false << std::optional<QString>("ก ข&x=1")
            << QByteArray("eosid=a%2Bb%2Fc&hwid=dev%3A1&version=3.1.1.0&mode=start"
                          "&name=%E0%B8%81%20%E0%B8%82%26x%3D1");
        // These marks must pass unescaped in eosid, whereas "#?%" must not: a raw "#" would end
        // the query and a raw "%" would start an escape.
        QTest::newRow("what encodeURIComponent keeps")
            << "-_.!~*'()" << false << std::optional<QString>("#?%")
            << QByteArray("eosid=-_.!~*'()&hwid=dev%3A1&version=3.1.1.0&mode=start&name=%23%3F%25");
    }
    void checkEosIdSendsItsQueryInOrderAndEncoded() {
        QFETCH(QString, eosId);
        QFETCH(bool, heartbeat);
        QFETCH(std::optional<QString>, playerName);
        QFETCH(QByteArray, query);
        ServiceFixture service;
        const QString token = service.signIn();
        service.server.reply("/ruvurav/checkeosid",
                             ScriptedHttpServer::json(200, R"({"code":200,"data":{}})"));

        runTask(fetchPlayerInfo(eosId, "dev:1", "3.1.1.0", heartbeat, playerName));

        QCOMPARE(service.server.requests().size(), 1);
        const auto& request = service.server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        // Compares the raw target as one string, so the order of the parameters and the exact
        // escapes count, not just their decoded values.
        QCOMPARE(request.target, ServiceFixture::path("checkeosid?") + query);
        QCOMPARE(request.headers.value("authorization"), "Bearer " + token.toLatin1());
        QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));
        QCOMPARE(request.headers.value("accept-encoding"), QByteArray("identity"));
    }

    void checkEosIdGoesByTheEnvelopeAlone_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        // Neither a 500 status nor an envelope code of 401 makes the call throw. A readable JSON
        // object is handed back as it came, and acting on its code is left to the caller.
        QTest::newRow("500 with code 200")
            << 500 << QByteArray(R"({"code":200,"data":{"IsOnline":false}})")
            << R"({"code":200,"data":{"IsOnline":false}})";
        QTest::newRow("200 with code 401")
            << 200 << QByteArray(R"({"code":401,"message":"ต้องเข้าสู่ระบบ"})")
            << R"({"code":401,"message":"ต้องเข้าสู่ระบบ"})";
        QTest::newRow("502 HTML page") << 502 << QByteArray("<html><body>Bad Gateway</body></html>")
                                       << "Exception: ไม่สามารถอ่านข้อมูลจากเซิร์ฟเวอร์ได้ (HTTP 502)";
        // The byte 0xFF cannot occur in UTF-8, so this body is unreadable although its JSON
        // structure is intact. The status appears in the message only for information: an
        // unreadable 200 fails just as the 502 page does.
        QTest::newRow("not UTF-8") << 200 << QByteArray("{\"code\":200,\"message\":\"\xff\"}")
                                   << "Exception: ไม่สามารถอ่านข้อมูลจากเซิร์ฟเวอร์ได้ (HTTP 200)";
        QTest::newRow("not an object")
            << 200 << QByteArray("[200]") << "Exception: ไม่สามารถอ่านข้อมูลจากเซิร์ฟเวอร์ได้ (HTTP 200)";
    }
    void checkEosIdGoesByTheEnvelopeAlone() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        ServiceFixture service;
        service.signIn();
        service.server.reply("/ruvurav/checkeosid", replyWith(status, body));

        QString got;
        // The returned JSON and the failure text land in the same string, so one outcome column
        // serves both kinds of row.
        try {
            got = QString::fromStdString(
                runTask(fetchPlayerInfo("eos-1", "dev", "3.1.1.0", false, std::nullopt)).dump());
        } catch (const std::exception& failure) {
            got = describeFailure(failure);
        }
        QCOMPARE(got, outcome);
    }

    // "-": no credit; else "gained/total".
    void aClaimTellsWhatItCredited_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("credit");
        QTest::newRow("the service's reply")
            << 200 << QByteArray(R"({"code":200,"data":{"pointsAdded":6,"totalPoints":12506}})")
            << ""
            << "6/12506";
        QTest::newRow("without data") << 200 << QByteArray(R"({"code":200})") << ""
                                      << "-";
        // A credit needs both numbers. With totalPoints absent, the 6 points added are not
        // reported alone. The row also has no "code", which shows that the claim does not depend
        // on it.
        QTest::newRow("only the points added")
            << 200 << QByteArray(R"({"data":{"pointsAdded":6}})") << ""
            << "-";
        QTest::newRow("numbers as texts")
            << 200 << QByteArray(R"({"data":{"pointsAdded":"6","totalPoints":"12506"}})") << ""
            << "-";
        // Fractions are cut, not rounded: 6.9 gives 6 where rounding would give 7.
        QTest::newRow("fractions truncated")
            << 200 << QByteArray(R"({"data":{"pointsAdded":6.9,"totalPoints":12506.5}})") << ""
            << "6/12506";
        // The data here would be a valid credit under status 200. The 400 makes the call take only
        // the message and ignore the numbers.
        QTest::newRow("a refusal credits nothing")
            << 400
            << QByteArray(R"({"message":"ยังไม่ถึงเวลา","data":{"pointsAdded":6,"totalPoints":1}})")
            << "ยังไม่ถึงเวลา"
            << "-";
    }
    void aClaimTellsWhatItCredited() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, refusal);
        QFETCH(QString, credit);
        ServiceFixture service;
        service.signIn();
        service.server.reply("/ruvurav/onlinecheck", replyWith(status, body));

        // The client is lent by pointer, so it has to live until the task ends. runTask finishes
        // the task before returning, which keeps this local long enough.
        HttpClient client;
        const ClaimOutcome outcome = runTask(claimPoints(&client, "eos-1", "dev"));
        // An absent refusal is compared as an empty string, which is why the successful rows have
        // "" in that column.
        QCOMPARE(outcome.refusal.value_or(QString()), refusal);
        QCOMPARE(outcome.credit
                     ? QString("%1/%2").arg(outcome.credit->gained).arg(outcome.credit->total)
                     : QString("-"),
                 credit);
    }

    // Skips signIn() on purpose. The first two calls throw a state failure, while autoOnlineCheck
    // returns its complaint as an ordinary result, so its callers must look at the value instead
    // of catching. The empty request list shows that the token is checked before anything is sent.
    void withoutATokenNothingIsSent() {
        ServiceFixture service;
        QCOMPARE(failureOf(fetchPlayerInfo("eos-1", "dev", "3.1.1.0", false, "Rex")),
                 QString("Bad state: กรุณาเข้าสู่ระบบด้วย Discord ใหม่"));
        QCOMPARE(failureOf(updateEosIdAndSession("eos-1", "dev", "3.1.1.0")),
                 QString("Bad state: กรุณาเข้าสู่ระบบด้วย Discord ใหม่"));
        QCOMPARE(runTask(autoOnlineCheck("eos-1", "dev")),
                 std::optional<QString>("ไม่พบ Token ยืนยันตัวตน กรุณาเข้าสู่ระบบด้วย Discord ใหม่"));
        QVERIFY(service.server.requests().isEmpty());
    }

    void aStalledCheckTimesOutAfterFifteenSeconds() {
        ServiceFixture service;
        service.signIn();
        // The clock is not passed to any call, so it has to exist before the tasks start for their
        // time-out timers to run on virtual time.
        VirtualClock clock;
        ScriptedHttpServer::Reply stall;
        stall.stall = true;
        service.server.reply("/ruvurav/checkeosid", stall);
        service.server.reply("/ruvurav/updateeosid", stall);

        TaskProbe check(fetchPlayerInfo("eos-1", "dev", "3.1.1.0", true, std::nullopt));
        TaskProbe release(updateEosIdAndSession("eos-1", "dev", "3.1.1.0"));
        // Both requests must have reached the server before time moves, so that the limit being
        // tested is that of a request already under way.
        QTRY_COMPARE(service.server.requests().size(), 2);
        clock.advance(14999ms);
        QVERIFY(!check.isDone());
        QVERIFY(!release.isDone());
        // 14999 ms plus this 1 ms makes exactly 15 s, which pins the limit from both sides.
        // Completion still travels through the event loop, hence the retrying check after it.
        clock.advance(1ms);
        QTRY_VERIFY(check.isDone() && release.isDone());
        QVERIFY(check.failedWith<TimeoutError>());
        QVERIFY(release.failedWith<TimeoutError>());
    }

    void claimsGoByTheHttpStatus_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QString>>("result");
        QTest::addColumn<bool>("logsAnError");

        // The opposite of the player check: status 200 means success, even with an envelope code
        // of 500, and the message "x" is ignored. No value in the result means that there is
        // nothing to complain about.
        QTest::newRow("200 with code 500") << 200 << QByteArray(R"({"code":500,"message":"x"})")
                                           << std::optional<QString>() << false;
        QTest::newRow("403 with message") << 403 << QByteArray(R"({"message":"ยังไม่ครบเวลา"})")
                                          << std::optional<QString>("ยังไม่ครบเวลา") << false;
        // A missing message and a null one both fall back to the same fixed text.
        QTest::newRow("403 without message")
            << 403 << QByteArray(R"({"code":403})") << std::optional<QString>("สะสมแต้มออนไลน์ล้มเหลว")
            << false;
        QTest::newRow("403 with null message")
            << 403 << QByteArray(R"({"message":null})")
            << std::optional<QString>("สะสมแต้มออนไลน์ล้มเหลว") << false;
        // The body is decoded even on success, so a plain "OK" counts as an error. In rows that
        // log an error the result column is not compared, because the expected text is built from
        // the log line instead.
        QTest::newRow("200 not JSON")
            << 200 << QByteArray("OK") << std::optional<QString>() << true;
        // A message of the wrong type is not replaced by the fallback text. It goes down the same
        // error path as an unreadable body.
        QTest::newRow("403 message not text")
            << 403 << QByteArray(R"({"message":42})") << std::optional<QString>() << true;
    }
    void claimsGoByTheHttpStatus() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, result);
        QFETCH(bool, logsAnError);
        ServiceFixture service;
        const QString token = service.signIn();
        service.server.reply("/ruvurav/onlinecheck", replyWith(status, body));
        LogCapture log;

        const std::optional<QString> got = runTask(autoOnlineCheck("a+b", "dev 1"));

        const auto& request = service.server.requests().first();
        QCOMPARE(request.target, ServiceFixture::path("onlinecheck?eosid=a%2Bb&hwid=dev%201"));
        QCOMPARE(request.headers.value("authorization"), "Bearer " + token.toLatin1());
        QCOMPARE(request.headers.value("accept-encoding"), QByteArray("identity"));
        // The status line is expected exactly once in every row, including those whose body cannot
        // be read, so it has to be logged independently of the decoding.
        QCOMPARE(log.linesStartingWith("🔵 autoOnlineCheck → "),
                 QStringList{"🔵 autoOnlineCheck → " + QString::number(status)});
        const QStringList errors = log.linesStartingWith("🔴 autoOnlineCheck error: ");
        if (logsAnError) {
            // The wording of the error is not fixed here. The test cuts the prefix off the logged
            // line and requires the returned text to hold the same description in parentheses, so
            // log and user message cannot drift apart.
            QCOMPARE(errors.size(), 1);
            const QString description =
                errors.first().mid(QString("🔴 autoOnlineCheck error: ").size());
            QVERIFY(!description.isEmpty());
            QCOMPARE(got, std::optional<QString>("ไม่สามารถเชื่อมต่อเซิร์ฟเวอร์สะสมแต้มได้ (" + description +
                                                 ")"));
        } else {
            QVERIFY(errors.isEmpty());
            QCOMPARE(got, result);
        }
    }

    void aClaimThatCannotReachTheServiceGivesTheConnectionMessage() {
        ServiceFixture service;
        service.signIn();
        // Listening on port 0 lets the system pick a free port. Closing the socket again leaves a
        // port number on which nothing answers, so the connection attempt fails without any
        // outside host.
        QTcpServer closedPort;
        QVERIFY(closedPort.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closedPort.serverPort();
        closedPort.close();
        // Overrides the base URL after signing in. The token has to be present, or the call would
        // stop at its token check and never try to connect.
        DotEnv::instance().loadText(
            QStringLiteral("API_BASE_URL=http://127.0.0.1:%1/ruvurav\n").arg(port).toUtf8());
        LogCapture log;

        const std::optional<QString> got = runTask(autoOnlineCheck("eos-1", "dev"));

        // The status line must be missing, because no HTTP status ever arrived.
        QVERIFY(log.linesStartingWith("🔵").isEmpty());
        const QStringList errors = log.linesStartingWith("🔴 autoOnlineCheck error: ");
        QCOMPARE(errors.size(), 1);
        // Checks that there is a value before using it. A failing QVERIFY returns from the test,
        // so the dereference below cannot meet an empty optional.
        QVERIFY(got && got->startsWith("ไม่สามารถเชื่อมต่อเซิร์ฟเวอร์สะสมแต้มได้ ("));
        QVERIFY(
            got->endsWith(errors.first().mid(QString("🔴 autoOnlineCheck error: ").size()) + ")"));
    }

    void aStalledClaimGivesTheConnectionMessage() {
        ServiceFixture service;
        service.signIn();
        VirtualClock clock;
        ScriptedHttpServer::Reply stall;
        stall.stall = true;
        service.server.reply("/ruvurav/onlinecheck", stall);
        LogCapture log;

        TaskProbe claim(autoOnlineCheck("eos-1", "dev"));
        QTRY_COMPARE(service.server.requests().size(), 1);
        clock.advance(15s);
        QTRY_VERIFY(claim.isDone());
        // Unlike the player check and the release, a claim that times out does not throw. It ends
        // normally, with the time-out described inside its connection message.
        QVERIFY(!claim.failure());
        QVERIFY(claim.result()->value().startsWith("ไม่สามารถเชื่อมต่อเซิร์ฟเวอร์สะสมแต้มได้ (Timeout"));
        QCOMPARE(log.linesStartingWith("🔴 autoOnlineCheck error: Timeout").size(), 1);
    }

    void everyCallFailsWithoutConfiguration() {
        ServiceFixture service;
        service.signIn();
        // Drops the configuration only after signing in, so a missing token cannot be what stops
        // the calls. Here autoOnlineCheck throws too: a configuration error must not be turned
        // into its usual connection message.
        DotEnv::instance().reset();
        QVERIFY_THROWS_EXCEPTION(NotInitializedError, runTask(autoOnlineCheck("eos-1", "dev")));
        QVERIFY_THROWS_EXCEPTION(
            NotInitializedError,
            runTask(fetchPlayerInfo("eos-1", "dev", "3.1.1.0", false, std::nullopt)));
        QVERIFY_THROWS_EXCEPTION(NotInitializedError,
                                 runTask(updateEosIdAndSession("eos-1", "dev", "3.1.1.0")));
    }

    void releaseSendsItsBodyAndReturnsTheReply() {
        ServiceFixture service;
        const QString token = service.signIn();
        service.server.reply("/ruvurav/updateeosid",
                             ScriptedHttpServer::json(200, R"({"code":200,"message":"ok"})"));

        const Json reply = runTask(updateEosIdAndSession("a+b", "dev:1", "3.1.1.0"));

        QCOMPARE(QString::fromStdString(reply.dump()), QString(R"({"code":200,"message":"ok"})"));
        const auto& request = service.server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, ServiceFixture::path("updateeosid"));
        // In the JSON body "a+b" and "dev:1" stay as they are; the percent-encoding belongs to the
        // query strings of the other calls only.
        QCOMPARE(request.body, QByteArray(R"({"eosid":"a+b","hwid":"dev:1","version":"3.1.1.0"})"));
        QCOMPARE(request.headers.value("content-type"),
                 QByteArray("application/json; charset=UTF-8"));
        QCOMPARE(request.headers.value("authorization"), "Bearer " + token.toLatin1());
        QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));
        QCOMPARE(request.headers.value("accept-encoding"), QByteArray("identity"));
    }

    void releaseReadsItsReplyInTheDeclaredCharset_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        QTest::newRow("400 with message")
            << 400 << QByteArray("application/json; charset=utf-8")
            << QByteArray(R"({"message":"ไม่พบเซสชัน"})") << "Exception: ไม่พบเซสชัน";
        QTest::newRow("400 with empty object")
            << 400 << QByteArray("application/json; charset=utf-8") << QByteArray("{}")
            << "Exception: เกิดข้อผิดพลาดในการเรียก API updateeosid";
        // The body is decoded before a message is looked for, so an HTML page gives a DecodeError
        // even under status 500, not the fallback text that "{}" gets.
        QTest::newRow("500 not JSON")
            << 500 << QByteArray("text/html") << QByteArray("<html></html>") << "DecodeError";
        QTest::newRow("200 not an object")
            << 200 << QByteArray("application/json") << QByteArray("[1]") << "DecodeError";
        QTest::newRow("Latin-1 declared")
            << 200 << QByteArray("application/json; charset=ISO-8859-1")
            << QByteArray("{\"message\":\"caf\xe9\"}") << "café";
        // The same two bytes, C3 A9, are used in three rows to show which decoding ran. As Latin-1
        // they are two characters, "Ã©"; as UTF-8 they are the single "é". Without a charset, or
        // with an unknown one, Latin-1 applies, so Thai text needs utf-8 declared.
        QTest::newRow("no charset reads as Latin-1")
            << 200 << QByteArray("application/json") << QByteArray("{\"message\":\"\xc3\xa9\"}")
            << "Ã©";
        QTest::newRow("unknown charset reads as Latin-1")
            << 200 << QByteArray("application/json; charset=x-unknown")
            << QByteArray("{\"message\":\"\xc3\xa9\"}") << "Ã©";
        QTest::newRow("UTF-8 declared") << 200 << QByteArray("application/json; charset=UTF-8")
                                        << QByteArray("{\"message\":\"\xc3\xa9\"}") << "é";
    }
    void releaseReadsItsReplyInTheDeclaredCharset() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        ServiceFixture service;
        service.signIn();
        service.server.reply("/ruvurav/updateeosid", replyWith(status, body, contentType));

        QString got;
        try {
            const Json reply = runTask(updateEosIdAndSession("eos-1", "dev", "3.1.1.0"));
            // The rows that reach this lookup all carry a message, which it relies on.
            got = QString::fromStdString(reply["message"].get<std::string>());
        } catch (const DecodeError&) {
            got = "DecodeError";
        } catch (const GeneralError& failure) {
            got = failure.description();
        }
        QCOMPARE(got, outcome);
    }
};

// Sockets and timers need only a QCoreApplication, so no GUI is started. The .moc include after it
// is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(CardApiTest)
#include "card_api_test.moc"
