/*
 * Runs HttpClient against scripted servers on the loopback interface and checks which exchanges
 * end as a response and which as a typed failure. A test scripts the paths it needs, starts a
 * request and then either runs the task to its end or watches it through a TaskProbe while it is
 * still in flight. The server's record of requests shows what really went over the wire, including
 * that a refused request or redirect sent nothing. Time-outs run on a virtual clock, so no test
 * waits for them in real time. The last tests build HttpResponse values by hand and check only the
 * decoding.
 */
#include "platform/failure.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "support/redirect_catcher.h"
#include "support/scripted_http_server.h"
#include "support/virtual_clock.h"

#include "support/run_task.h"
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The redirect tests look for this value at the receiving end, and the error text test relies on
// it containing the word "secret".
const HttpHeaders bearer{{"Authorization", "Bearer secret-token"}};

// The failure's description; "(no failure)" when the request succeeded.
QString failureOf(QCoro::Task<HttpResponse> request) {
    // Only a Failure is turned into text. Another kind of exception passes through and fails the
    // calling test, so it cannot be mistaken for an expected description.
    try {
        runTask(std::move(request));
    } catch (const Failure& failure) {
        return failure.description();
    }
    return QStringLiteral("(no failure)");
}

} // namespace

class HttpClientTest : public QObject {
    Q_OBJECT

private slots:
    void sendsHeadersAndBodyAndReturnsAnyStatus() {
        ScriptedHttpServer server;
        // The HTTP status and the code in the body differ on purpose: the client has to report 500
        // from the status line, and must not throw for it or look into the JSON.
        server.reply("/checkeosid", ScriptedHttpServer::json(500, R"({"code":200})"));
        server.reply("/updateeosid", ScriptedHttpServer::json(400, R"({"message":"x"})"));
        HttpClient client;

        const HttpResponse got =
            runTask(client.get(server.url("/checkeosid?eosid=a%2Bb"),
                               {{"Authorization", "Bearer t"}, {"Accept-Encoding", "identity"}}));
        QCOMPARE(got.status, 500);
        QCOMPARE(got.body, QByteArray(R"({"code":200})"));
        QCOMPARE(got.contentType, QByteArray("application/json; charset=utf-8"));

        const HttpResponse posted = runTask(
            client.post(server.url("/updateeosid"),
                        {{"Content-Type", "application/json; charset=UTF-8"}}, R"({"eosid":"e"})"));
        QCOMPARE(posted.status, 400);

        QCOMPARE(server.requests().size(), 2);
        const auto& get = server.requests()[0];
        QCOMPARE(get.method, QByteArray("GET"));
        QCOMPARE(get.target, QByteArray("/checkeosid?eosid=a%2Bb"));
        QCOMPARE(get.headers.value("authorization"), QByteArray("Bearer t"));
        // Qt adds an Accept-Encoding of its own when a request has none, so this shows that the
        // caller's value is the one sent.
        QCOMPARE(get.headers.value("accept-encoding"), QByteArray("identity"));
        const auto& post = server.requests()[1];
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.body, QByteArray(R"({"eosid":"e"})"));
        QCOMPARE(post.headers.value("content-type"), QByteArray("application/json; charset=UTF-8"));
    }

    void everyCompleteReplyIsAnnouncedWithItsDate() {
        ScriptedHttpServer server;
        server.reply("/checkeosid", ScriptedHttpServer::json(429, R"({"code":429})"));
        // The fixed time carries 900 milliseconds, which an HTTP date cannot express. They are cut
        // off and not rounded, so the header says 12:00:05.
        server.sendDates(
            [] { return QDateTime(QDate(2026, 12, 22), QTime(12, 0, 5, 900), Qt::UTC); });
        HttpClient client;
        QList<HttpResponse> announced;
        connect(&client, &HttpClient::replied, this,
                [&announced](const HttpResponse& response) { announced << response; });

        const HttpResponse got = runTask(client.get(server.url("/checkeosid")));
        QCOMPARE(got.date, QByteArray("Tue, 22 Dec 2026 12:00:05 GMT"));
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced[0].status, 429);
        QCOMPARE(announced[0].date, got.date);

        // A request that gets no reply announces none.
        QTcpServer silent;
        // Listening makes the system hand out a port that is free, and closing it again leaves a
        // port number on which nobody answers, so the connection fails without any reply.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const quint16 port = silent.serverPort();
        silent.close();
        QVERIFY_THROWS_EXCEPTION(
            TransportError,
            runTask(client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)))));
        // The count is still the one from the answered request, so the failed one emitted no
        // signal.
        QCOMPARE(announced.size(), 1);
    }

    void connectionFailuresAreTransportErrors() {
        QTcpServer closedPort;
        QVERIFY(closedPort.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closedPort.serverPort();
        closedPort.close();
        HttpClient client;
        QVERIFY_THROWS_EXCEPTION(
            TransportError,
            runTask(client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)))));

        ScriptedHttpServer server;
        ScriptedHttpServer::Reply cut =
            ScriptedHttpServer::json(200, R"({"code":200,"data":[1,2,3]})");
        // The status is a good 200 and the body would be valid JSON if whole, so the missing end
        // is the only ground for failing.
        cut.cutBody = true;
        server.reply("/cut", cut);
        QVERIFY_THROWS_EXCEPTION(TransportError, runTask(client.get(server.url("/cut"))));
    }

    // Qt takes one in one or two thousand of these cut replies for whole ones (when it sees the
    // close before its last read); enough of them make the old behaviour show in nearly every run.
    void aBodyCutShortIsNeverAnAnswer() {
        ScriptedHttpServer server;
        ScriptedHttpServer::Reply cut = ScriptedHttpServer::json(200, R"({"status":"pending"})");
        cut.cutBody = true;
        server.reply("/cut", cut);
        HttpClient client;
        int answered = 0;
        for (int attempt = 0; attempt < 10000; ++attempt) {
            try {
                runTask(client.post(server.url("/cut"), {}, "{}"));
                // Reached only when the task returned a response. A failure of another type than
                // TransportError is not caught below and ends the test.
                ++answered;
            } catch (const TransportError&) {
            }
        }
        QCOMPARE(answered, 0);
    }

    void bodiesPastTheLimitAreMalformed_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("at the limit") << HttpClient::maxReplyBytes << true;
        // The limit itself is still accepted, so the comparison in the client has to be "greater
        // than" and not "greater or equal".
        QTest::newRow("one byte more") << HttpClient::maxReplyBytes + 1 << false;
        // The cast matters: Qt Test checks the type of a value against its column when the row is
        // built, and a plain int would not match qint64. The row also pins the limit below
        // 10,000,000 bytes.
        QTest::newRow("10 MB") << qint64(10'000'000) << false;
    }
    void bodiesPastTheLimitAreMalformed() {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        ScriptedHttpServer server;
        server.reply("/big", ScriptedHttpServer::json(200, QByteArray(size, ' ')));
        HttpClient client;
        try {
            // An oversized body throws out of runTask before the comparison is made. If it did not
            // throw, the next line would fail the row, because accepted is false there; the catch
            // block covers the reverse, a body within the limit that was refused.
            QCOMPARE(runTask(client.get(server.url("/big"))).body.size(), size);
            QVERIFY(accepted);
        } catch (const DecodeError& failure) {
            QVERIFY2(!accepted, qPrintable(failure.message()));
        }
    }

    void timeOutCoversTheWholeExchange() {
        VirtualClock clock;
        ScriptedHttpServer server;
        ScriptedHttpServer::Reply stall;
        stall.stall = true;
        server.reply("/stall", stall);
        HttpClient client;
        QCOMPARE(client.timeout(), 15000ms);

        // The spy is connected before the request starts, so the arrival at the server cannot be
        // missed.
        QSignalSpy received(&server, &ScriptedHttpServer::requestReceived);
        TaskProbe request(client.get(server.url("/stall")));
        // The clock is moved only after the server has the request. The time-out therefore ends an
        // exchange that is waiting for its reply, not one that is still connecting.
        QVERIFY(received.wait(2000));
        // One millisecond short of the 15000 must leave the request running, and the one added
        // next must end it. Together the two steps pin the limit exactly.
        clock.advance(14999ms);
        QVERIFY(!request.isDone());
        clock.advance(1ms);
        QTRY_VERIFY(request.isDone());
        QVERIFY(request.failedWith<TimeoutError>());
    }

    void closeAbortsRequestsInFlightAndRefusesNewOnes() {
        ScriptedHttpServer server;
        ScriptedHttpServer::Reply stall;
        stall.stall = true;
        server.reply("/status", stall);
        HttpClient client;

        QSignalSpy received(&server, &ScriptedHttpServer::requestReceived);
        TaskProbe request(client.post(server.url("/status"), {}, "{}"));
        // Closing any earlier might catch a request that had not left yet, and the test is about
        // one that the server is already holding.
        QVERIFY(received.wait(2000));
        client.close();
        QTRY_VERIFY(request.isDone());
        QVERIFY(request.failedWith<TransportError>());
        QVERIFY_THROWS_EXCEPTION(TransportError, runTask(client.get(server.url("/status"))));
        // Still one request, so the one made after close was refused before anything was sent.
        QCOMPARE(server.requests().size(), 1);
    }

    void redirectsAreFollowedOnlyOnTheirOrigin_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sameOrigin");
        QTest::addColumn<QByteArray>("verb");
        // Each redirect case is crossed with both verbs, since a client may treat a redirected
        // POST differently from a GET.
        for (const RedirectCatcher::Case& redirect : RedirectCatcher::cases())
            for (const QByteArray verb : {"GET", "POST"})
                QTest::newRow(redirect.name + ", " + verb)
                    << redirect.status << redirect.sameOrigin << verb;
    }
    void redirectsAreFollowedOnlyOnTheirOrigin() {
        QFETCH(int, status);
        QFETCH(bool, sameOrigin);
        QFETCH(QByteArray, verb);
        ScriptedHttpServer server;
        RedirectCatcher catcher;
        QVERIFY(catcher.isListening());
        catcher.redirect(server, "/checkeosid", status, sameOrigin,
                         ScriptedHttpServer::json(200, R"({"code":200})"));
        HttpClient client;
        LogCapture log;

        const QUrl url = server.url("/checkeosid?eosid=a%2Bb");
        const HttpHeaders postHeaders =
            bearer + HttpHeaders{{"Content-Type", "application/json; charset=UTF-8"}};
        TaskProbe request(verb == "POST" ? client.post(url, postHeaders, "{}")
                                         : client.get(url, bearer));
        QTRY_VERIFY(request.isDone());

        // Looking at the failure alone would not be enough: the other origin must not have been
        // contacted at all, or it could have received the bearer token.
        QVERIFY2(catcher.requests().isEmpty(), qPrintable(catcher.reached()));
        if (sameOrigin) {
            QVERIFY(!request.failure());
            QCOMPARE(request.result()->body, QByteArray(R"({"code":200})"));
            // (Qt 6.4 at times sends a hop of a chain twice, to the same address.)
            const auto moved = server.requestsTo(RedirectCatcher::movedPath("/checkeosid"));
            QVERIFY(!moved.isEmpty());
            for (const auto& followed : moved) {
                // The query has to survive the hop in its encoded form. Decoded on the way, a%2Bb
                // would become a+b, which many servers read as "a b".
                QCOMPARE(followed.target, QByteArray("/moved/checkeosid?eosid=a%2Bb"));
                QCOMPARE(followed.headers.value("authorization"),
                         QByteArray("Bearer secret-token"));
            }
            QVERIFY(log.warningLines().isEmpty());
        } else {
            // The same text is expected twice, as the failure's description and as the single
            // warning line. It names the host of the refused target and leaves out its path and
            // query.
            const QString refused =
                QStringLiteral("ClientException: redirect to another origin refused: 127.0.0.2");
            QVERIFY(request.failedWith<TransportError>());
            QCOMPARE(describeFailure(request.failure()), refused);
            QCOMPARE(log.warningLines(), QStringList{refused});
        }
    }

    // Every hop is held to the origin of the request as it was made.
    void aRedirectLeavingTheOriginAnyWayIsRefused_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("to another port") << "port";
        QTest::newRow("after a hop on the same origin") << "later hop";
        QTest::newRow("to another host, with user information") << "user information";
    }
    void aRedirectLeavingTheOriginAnyWayIsRefused() {
        QFETCH(QString, way);
        ScriptedHttpServer server;
        ScriptedHttpServer otherPort;
        RedirectCatcher catcher;
        QVERIFY(catcher.isListening());
        QString host = QStringLiteral("127.0.0.2");
        if (way == "port") {
            // The refusal names only the host, so here it shows the same address as the allowed
            // server although the port is what differs.
            host = QStringLiteral("127.0.0.1");
            server.reply("/start", ScriptedHttpServer::redirect(302, otherPort.url("/start")));
        } else if (way == "later hop") {
            server.reply("/start", ScriptedHttpServer::redirect(307, server.url("/next")));
            // The first hop stays on the server and is followed; only the second leaves it. A
            // check made just once, on the first redirect, would let this one through.
            server.reply("/next", ScriptedHttpServer::redirect(302, catcher.server.url("/next")));
        } else {
            QUrl location = catcher.server.url("/start");
            // The expected text ends with the bare host, so a refusal that copied the target's
            // user information into the message would fail the comparison.
            location.setUserInfo(QStringLiteral("member:secret"));
            server.reply("/start", ScriptedHttpServer::redirect(301, location));
        }
        HttpClient client;

        const QString failure = failureOf(client.get(server.url("/start"), bearer));

        QCOMPARE(otherPort.requests().size(), 0);
        QVERIFY2(catcher.requests().isEmpty(), qPrintable(catcher.reached()));
        QCOMPARE(failure,
                 QStringLiteral("ClientException: redirect to another origin refused: ") + host);
    }

    void sameOriginRedirectsStopAtTheLimit() {
        ScriptedHttpServer server;
        // Hop n leads to hop n + 1, without end.
        server.on("/loop", [&server](const ScriptedHttpServer::Request& request) {
            // The first request has no hop in its query. The missing value reads as an empty
            // string, which toInt turns into 0, so the first redirect leads to hop 1.
            const int next = request.query().queryItemValue("hop").toInt() + 1;
            return ScriptedHttpServer::redirect(302,
                                                server.url("/loop?hop=" + QString::number(next)));
        });
        HttpClient client;

        QCOMPARE(failureOf(client.get(server.url("/loop"), bearer)),
                 QStringLiteral("ClientException: Too many redirects"));
        // Qt 6.4 at times sends a hop of a chain twice, to the same address.
        QSet<QByteArray> hops;
        for (const ScriptedHttpServer::Request& request : server.requests())
            hops.insert(request.target);
        // The first address counts as well as those reached by redirects. With a limit of 3 the
        // targets would be /loop, hop=1, hop=2 and hop=3, which makes four. A set is used so that
        // a hop sent twice counts once.
        QCOMPARE(hops.size(), 1 + HttpClient::maxRedirects);
    }

    // A password in a configured address stays out of every error text.
    void errorTextsNeverShowUserInformation_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("shows");
        QTest::newRow("time-out") << "stall"
                                  << "TimeoutException: no complete reply from http://127.0.0.1:";
        QTest::newRow("too large") << "large"
                                   << "FormatException: the reply from http://127.0.0.1:";
        QTest::newRow("too many redirects") << "loop"
                                            << "ClientException: ";
        QTest::newRow("connection refused") << "closed port"
                                            << "ClientException: ";
    }
    void errorTextsNeverShowUserInformation() {
        QFETCH(QString, fault);
        QFETCH(QString, shows);
        VirtualClock clock;
        ScriptedHttpServer server;
        ScriptedHttpServer::Reply stall;
        stall.stall = true;
        server.reply("/stall", stall);
        server.reply("/large",
                     ScriptedHttpServer::json(200, QByteArray(HttpClient::maxReplyBytes + 1, ' ')));
        server.reply("/loop", ScriptedHttpServer::redirect(302, server.url("/loop")));
        // The fault doubles as the path, so "stall", "large" and "loop" reach the replies scripted
        // above. The path made from "closed port" is not scripted and does not matter, because
        // that request never gets a connection.
        QUrl url = server.url("/" + fault);
        if (fault == "closed port") {
            QTcpServer closedPort;
            QVERIFY(closedPort.listen(QHostAddress::LocalHost, 0));
            // The port is read while the socket still listens, since it is 0 afterwards. The
            // listener is destroyed at the end of this block, which is what makes the later
            // connection fail.
            url.setPort(closedPort.serverPort());
        }
        url.setUserInfo(QStringLiteral("member:secret"));
        HttpClient client;

        QSignalSpy received(&server, &ScriptedHttpServer::requestReceived);
        TaskProbe request(client.get(url, bearer));
        // Only the stalled request depends on the clock. The other faults end by themselves once
        // the event loop runs.
        if (fault == "stall") {
            QVERIFY(received.wait(2000));
            clock.advance(client.timeout());
        }
        QTRY_VERIFY(request.isDone());
        QVERIFY(request.failure());
        const QString description = describeFailure(request.failure());
        QVERIFY2(description.startsWith(shows), qPrintable(description));
        // Searching for "secret" covers both the password in the address and the token in the
        // Authorization header, as the two share that word.
        QVERIFY2(!description.contains("secret") && !description.contains("member"),
                 qPrintable(description));
    }

    void decodesBodies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("declared");
        QTest::addColumn<bool>("strictUtf8Fails");

        const QByteArray thai = QString::fromUtf8("ทดสอบ").toUtf8();
        QTest::newRow("utf-8 declared") << thai << QByteArray("application/json; charset=utf-8")
                                        << QString::fromUtf8("ทดสอบ") << false;
        // The same bytes give two readings. Latin-1 makes one character of each byte, so five in
        // all, while text() ignores the missing charset and decodes UTF-8, where the last two
        // bytes are a single é.
        QTest::newRow("no charset reads Latin-1")
            << QByteArray("caf\xc3\xa9") << QByteArray("application/json")
            << QString::fromLatin1("caf\xc3\xa9") << false;
        QTest::newRow("unknown charset reads Latin-1")
            << QByteArray("\xe9") << QByteArray("text/plain; charset=x-unknown")
            << QString::fromLatin1("\xe9") << true;
        // The quotes around the charset name are allowed in a Content-Type and have to be removed
        // before the name is looked up. A lone 0xE9 is an é in Latin-1 but an unfinished sequence
        // in UTF-8, so text() must throw.
        QTest::newRow("latin-1 declared")
            << QByteArray("\xe9") << QByteArray("text/plain; charset=\"ISO-8859-1\"")
            << QString::fromLatin1("\xe9") << true;
    }
    void decodesBodies() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, declared);
        QFETCH(bool, strictUtf8Fails);
        const HttpResponse response{200, body, contentType};
        QCOMPARE(response.textInDeclaredCharset(), declared);
        if (strictUtf8Fails)
            QVERIFY_THROWS_EXCEPTION(DecodeError, response.text());
        else
            QCOMPARE(response.text(), QString::fromUtf8(body));
    }

    void parsesJsonKeepingIntegersApartFromReals() {
        const HttpResponse response{200, R"({"b":12.0,"a":12})", {}};
        const Json value = response.jsonObject();
        QVERIFY(value["a"].is_number_integer());
        QVERIFY(value["b"].is_number_float());
        // The object was written with "b" before "a". Finding "b" first shows that members keep
        // the order of the text and are not sorted by key.
        QCOMPARE(QString::fromStdString(value.begin().key()), QString("b"));

        QVERIFY_THROWS_EXCEPTION(DecodeError,
                                 (HttpResponse{502, "<html>Bad gateway</html>", {}}.json()));
        // An array is valid JSON, so json() would accept it; it is jsonObject() that insists on an
        // object.
        QVERIFY_THROWS_EXCEPTION(DecodeError, (HttpResponse{200, "[1]", {}}.jsonObject()));
        // The byte 0xFF cannot occur in UTF-8, so this fails although the quotes around it are in
        // order.
        QVERIFY_THROWS_EXCEPTION(DecodeError, (HttpResponse{200, "\"\xff\"", {}}.json()));
    }
};

QTEST_GUILESS_MAIN(HttpClientTest)
#include "http_client_test.moc"
