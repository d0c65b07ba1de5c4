/*
 * Checks how the decay request is sent, how its reply is read and when it gives up, using a
 * scripted local server. outcomeOf runs the task and flattens the result, the absence of one or
 * the failure into a single line of text, so the table rows can state any ending in one column.
 * The time-out test uses a VirtualClock, which has to exist before the calls start.
 */
#include "platform/failure.h"
#include "platform/http_client.h"
#include "service_fixture.h"
#include "services/decay_service.h"
#include "support/virtual_clock.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// Joins the fields with " | " in a fixed order that the rows must follow. "none" stands for a
// successful reply without data, which is not a failure.
QString outcomeOf(QCoro::Task<std::optional<DecayInfo>> task) {
    try {
        const std::optional<DecayInfo> info = runTask(std::move(task));
        if (!info)
            return "none";
        return QStringList{info->tribeId(), info->tribeName(), info->serverId(),
                           info->expiresAt() ? QString::number(*info->expiresAt()) : "no expiry",
                           QString::number(info->serverNow())}
            .join(" | ");
    } catch (const DecodeError&) {
        return "DecodeError";
    } catch (const std::exception& failure) {
        return describeFailure(failure);
    }
}

} // namespace

class DecayServiceTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheReply_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");

        // A numeric tribeId is accepted and turned into the text "77", and expiresAt 4600.9 is cut
        // to 4600. The line break inside the raw string is just JSON whitespace.
        QTest::newRow("tribe") << 200 << QByteArray(R"({"serverNow":1000,"data":{"tribeId":77,
                                  "tribeName":"หมาป่า","serverId":"s1","expiresAt":4600.9}})")
                               << "77 | หมาป่า | s1 | 4600 | 1000";
        // Absent and null text fields both read as the text "null": here tribeId and serverId are
        // absent and tribeName is null. Only expiresAt keeps a real "no value" state.
        QTest::newRow("nulls and fractions")
            << 200
            << QByteArray(R"({"serverNow":1000.7,"data":{"tribeName":null,"expiresAt":null}})")
            << "null | null | null | no expiry | 1000";
        QTest::newRow("no data") << 200 << QByteArray(R"({"serverNow":1000})") << "none";
        // This body has no serverNow either, yet it is no error: the time is required only once
        // there is data, as the next row shows.
        QTest::newRow("data null") << 200 << QByteArray(R"({"data":null})") << "none";
        QTest::newRow("data without serverNow")
            << 200 << QByteArray(R"({"data":{"tribeId":"t"}})") << "DecodeError";
        QTest::newRow("serverNow as text")
            << 200 << QByteArray(R"({"serverNow":"1000","data":{}})") << "DecodeError";
        QTest::newRow("expiresAt as text")
            << 200 << QByteArray(R"({"serverNow":1000,"data":{"expiresAt":"5"}})") << "DecodeError";
        QTest::newRow("data a list")
            << 200 << QByteArray(R"({"serverNow":1,"data":[]})") << "DecodeError";
        QTest::newRow("not JSON") << 200 << QByteArray("<html></html>") << "DecodeError";
        QTest::newRow("not an object") << 200 << QByteArray("[]") << "DecodeError";
        QTest::newRow("404 with message")
            << 404 << QByteArray(R"({"message":"ไม่พบผู้เล่น"})") << "Exception: ไม่พบผู้เล่น";
        QTest::newRow("500 without message")
            << 500 << QByteArray(R"({"code":500})") << "Exception: โหลดข้อมูล Decay ไม่สำเร็จ";
        // The body has to be readable JSON before a status message can be chosen, so an HTML error
        // page ends in a DecodeError and not in the fallback text.
        QTest::newRow("500 HTML") << 500 << QByteArray("<html></html>") << "DecodeError";
    }
    void readsTheReply() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        ServiceFixture service;
        const QString token = service.signIn();
        service.server.reply("/ruvurav/decay", ScriptedHttpServer::json(status, body));

        QCOMPARE(outcomeOf(fetchDecayInfo()), outcome);

        // Checked in every row, so a failing reply must not lead to a second attempt.
        QCOMPARE(service.server.requests().size(), 1);
        const auto& request = service.server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, ServiceFixture::path("decay"));
        QCOMPARE(request.headers.value("authorization"), "Bearer " + token.toLatin1());
        QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));
    }

    void withoutATokenNothingIsSent() {
        ServiceFixture service;
        QCOMPARE(outcomeOf(fetchDecayInfo()), QString("Bad state: กรุณาเข้าสู่ระบบใหม่"));
        QVERIFY(service.server.requests().isEmpty());
    }

    void givesUpAfterEightSecondsAndKeepsTheCallersClient() {
        ServiceFixture service;
        service.signIn();
        VirtualClock clock;
        ScriptedHttpServer::Reply stall;
        stall.stall = true;
        service.server.reply("/ruvurav/decay", stall);
        // Declared before the probes so that it is destroyed after them, as one task holds a
        // pointer to it. Its 60 s limit is far above 8 s, so a time-out at 8 s cannot come from
        // the client's own setting.
        HttpClient callers;
        callers.setTimeout(60s);

        TaskProbe own(fetchDecayInfo());
        TaskProbe given(fetchDecayInfo(&callers));
        QTRY_COMPARE(service.server.requests().size(), 2);
        clock.advance(7999ms);
        QVERIFY(!own.isDone() && !given.isDone());
        // 7999 ms plus 1 ms reaches exactly 8 s, for the call with its own client and for the one
        // using the caller's.
        clock.advance(1ms);
        QTRY_VERIFY(own.isDone() && given.isDone());
        QVERIFY(own.failedWith<TimeoutError>());
        QVERIFY(given.failedWith<TimeoutError>());
        // The shorter limit must not leak into the borrowed client: its timeout stays at 60 s and
        // it remains open for further use.
        QCOMPARE(callers.timeout(), 60s);
        QVERIFY(!callers.isClosed());
    }
};

QTEST_GUILESS_MAIN(DecayServiceTest)
#include "decay_service_test.moc"
