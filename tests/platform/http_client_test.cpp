#include "platform/failure.h"
#include "platform/http_client.h"
#include "support/scripted_http_server.h"
#include "support/virtual_clock.h"

#include "support/run_task.h"
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

class HttpClientTest : public QObject {
    Q_OBJECT

private slots:
    void sendsHeadersAndBodyAndReturnsAnyStatus() {
        ScriptedHttpServer server;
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
        QCOMPARE(get.headers.value("accept-encoding"), QByteArray("identity"));
        const auto& post = server.requests()[1];
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.body, QByteArray(R"({"eosid":"e"})"));
        QCOMPARE(post.headers.value("content-type"), QByteArray("application/json; charset=UTF-8"));
    }

    void everyCompleteReplyIsAnnouncedWithItsDate() {
        ScriptedHttpServer server;
        server.reply("/checkeosid", ScriptedHttpServer::json(429, R"({"code":429})"));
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
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const quint16 port = silent.serverPort();
        silent.close();
        QVERIFY_THROWS_EXCEPTION(
            TransportError,
            runTask(client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)))));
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
        cut.cutBody = true;
        server.reply("/cut", cut);
        QVERIFY_THROWS_EXCEPTION(TransportError, runTask(client.get(server.url("/cut"))));
    }

    void bodiesPastTheLimitAreMalformed_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("at the limit") << HttpClient::maxReplyBytes << true;
        QTest::newRow("one byte more") << HttpClient::maxReplyBytes + 1 << false;
        QTest::newRow("10 MB") << qint64(10'000'000) << false;
    }
    void bodiesPastTheLimitAreMalformed() {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        ScriptedHttpServer server;
        server.reply("/big", ScriptedHttpServer::json(200, QByteArray(size, ' ')));
        HttpClient client;
        try {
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

        QSignalSpy received(&server, &ScriptedHttpServer::requestReceived);
        TaskProbe request(client.get(server.url("/stall")));
        QVERIFY(received.wait(2000));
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
        QVERIFY(received.wait(2000));
        client.close();
        QTRY_VERIFY(request.isDone());
        QVERIFY(request.failedWith<TransportError>());
        QVERIFY_THROWS_EXCEPTION(TransportError, runTask(client.get(server.url("/status"))));
        QCOMPARE(server.requests().size(), 1);
    }

    void decodesBodies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("declared");
        QTest::addColumn<bool>("strictUtf8Fails");

        const QByteArray thai = QString::fromUtf8("ทดสอบ").toUtf8();
        QTest::newRow("utf-8 declared") << thai << QByteArray("application/json; charset=utf-8")
                                        << QString::fromUtf8("ทดสอบ") << false;
        QTest::newRow("no charset reads Latin-1")
            << QByteArray("caf\xc3\xa9") << QByteArray("application/json")
            << QString::fromLatin1("caf\xc3\xa9") << false;
        QTest::newRow("unknown charset reads Latin-1")
            << QByteArray("\xe9") << QByteArray("text/plain; charset=x-unknown")
            << QString::fromLatin1("\xe9") << true;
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
        QCOMPARE(QString::fromStdString(value.begin().key()), QString("b"));

        QVERIFY_THROWS_EXCEPTION(DecodeError,
                                 (HttpResponse{502, "<html>Bad gateway</html>", {}}.json()));
        QVERIFY_THROWS_EXCEPTION(DecodeError, (HttpResponse{200, "[1]", {}}.jsonObject()));
        QVERIFY_THROWS_EXCEPTION(DecodeError, (HttpResponse{200, "\"\xff\"", {}}.json()));
    }
};

QTEST_GUILESS_MAIN(HttpClientTest)
#include "http_client_test.moc"
