/*
 * Checks the contract shared by the three list fetches: they yield the items of a successful reply
 * and otherwise an empty list, logging an error when a successful reply cannot be read or the
 * request times out. A table of fetches is run against a table of replies, so each rule is tested
 * on each endpoint. Separate tests cover the request's form, the timeout on a virtual clock, and
 * missing configuration, which is thrown to the caller instead of becoming an empty list.
 */
#include "platform/failure.h"
#include "platform/log.h"
#include "service_fixture.h"
#include "services/listing_api.h"
#include "support/virtual_clock.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

struct Listing {
    const char* endpoint;
    const char* logPrefix;
    // Kept as a function because a QCoro task starts running as soon as it is created, and the
    // server has to be scripted first.
    std::function<QCoro::Task<QList<Json>>()> fetch;
};

const QList<Listing> listings{
    {"points-history",
     "Error fetching points history: ", [] { return fetchPointsHistory("eos-1"); }},
    {"unclaimed-boxes",
     "Error fetching unclaimed boxes: ", [] { return fetchUnclaimedBoxes("eos-1"); }},
    {"active-sessions", "Error fetching active sessions: ", [] { return fetchActiveSessions(); }},
};

// Starts from an explicit array so that no items dump as "[]"; a default Json value would dump as
// "null".
QString dumped(const QList<Json>& items) {
    Json list = Json::array();
    for (const Json& item : items)
        list.push_back(item);
    return QString::fromStdString(list.dump());
}

} // namespace

class ListingApiTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheListOrGivesAnEmptyOne_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("items");
        QTest::addColumn<bool>("logs");

        // The bare 7 shows that items are passed through as they are, without having to be
        // objects.
        QTest::newRow("items") << 200
                               << QByteArray(R"({"code":200,"data":[{"boxname":"A","count":2},7]})")
                               << R"([{"boxname":"A","count":2},7])" << false;
        QTest::newRow("empty list")
            << 200 << QByteArray(R"({"code":200,"data":[]})") << "[]" << false;
        // A reply that claims success but carries no list is logged, unlike a genuinely empty
        // list.
        QTest::newRow("data null")
            << 200 << QByteArray(R"({"code":200,"data":null})") << "[]" << true;
        QTest::newRow("data an object")
            << 200 << QByteArray(R"({"code":200,"data":{}})") << "[]" << true;
        // The body alone would pass as a success, so the HTTP status must be 200 as well as the
        // code inside.
        QTest::newRow("401 JSON") << 401 << QByteArray(R"({"code":200,"data":[1]})") << "[]"
                                  << false;
        QTest::newRow("code 500") << 200 << QByteArray(R"({"code":500,"data":[1]})") << "[]"
                                  << false;
        QTest::newRow("not JSON") << 200 << QByteArray("<html></html>") << "[]" << true;
        // The byte 0xFE never occurs in valid UTF-8, so decoding fails even though the JSON
        // structure is sound.
        QTest::newRow("not UTF-8")
            << 200 << QByteArray("{\"code\":200,\"data\":[\"\xfe\"]}") << "[]" << true;
        // The same body is logged with status 200 but not here: a failed status gives the empty
        // list without an error about the body.
        QTest::newRow("500 not JSON") << 500 << QByteArray("<html></html>") << "[]" << false;
    }
    void readsTheListOrGivesAnEmptyOne() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, items);
        QFETCH(bool, logs);
        for (const Listing& listing : listings) {
            // A new fixture for each endpoint keeps the request count below at one.
            ServiceFixture service;
            service.signIn();
            service.server.reply(QString("/ruvurav/") + listing.endpoint,
                                 ScriptedHttpServer::json(status, body));
            LogCapture log;

            QCOMPARE(dumped(runTask(listing.fetch())), items);

            QCOMPARE(service.server.requests().size(), 1);
            const QStringList lines = log.linesStartingWith(listing.logPrefix);
            QCOMPARE(lines.size(), logs ? 1 : 0);
            // Something must follow the prefix, so the cause of the error is logged too.
            if (logs)
                QVERIFY(lines.first().size() > QString(listing.logPrefix).size());
        }
    }

    void sendsTheEosIdEncodedAndTheTokenOnlyWhenStored() {
        ServiceFixture service;
        for (const char* endpoint : {"points-history", "unclaimed-boxes", "active-sessions"})
            service.server.reply(QString("/ruvurav/") + endpoint,
                                 ScriptedHttpServer::json(200, R"({"code":200,"data":[]})"));

        runTask(fetchPointsHistory("a+b/c d"));
        runTask(fetchUnclaimedBoxes("ก"));
        runTask(fetchActiveSessions());
        // Signing in only now leaves the first three requests without a token and gives one to the
        // fourth.
        const QString token = service.signIn();
        runTask(fetchActiveSessions());

        const auto& requests = service.server.requests();
        QCOMPARE(requests.size(), 4);
        // Reserved characters are percent-encoded: + becomes %2B, / becomes %2F and a space %20.
        // The Thai letter in the next request becomes its three UTF-8 bytes, E0 B8 81.
        QCOMPARE(requests[0].target, ServiceFixture::path("points-history?eosid=a%2Bb%2Fc%20d"));
        QCOMPARE(requests[1].target, ServiceFixture::path("unclaimed-boxes?eosid=%E0%B8%81"));
        QCOMPARE(requests[2].target, ServiceFixture::path("active-sessions"));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!requests[i].headers.contains("authorization"));
            QCOMPARE(requests[i].headers.value("accept"), QByteArray("application/json"));
            QCOMPARE(requests[i].headers.value("accept-encoding"), QByteArray("identity"));
        }
        QCOMPARE(requests[3].headers.value("authorization"), "Bearer " + token.toLatin1());
    }

    void aStalledListTimesOutIntoAnEmptyOne() {
        ServiceFixture service;
        // Created before the fetch so that the fetch's timeout follows this clock instead of real
        // time.
        VirtualClock clock;
        ScriptedHttpServer::Reply stall;
        stall.stall = true;
        service.server.reply("/ruvurav/active-sessions", stall);
        LogCapture log;

        TaskProbe list(fetchActiveSessions());
        QTRY_COMPARE(service.server.requests().size(), 1);
        // Together the two steps make 15000 ms. The fetch must still be waiting one millisecond
        // before that and finish once it is reached.
        clock.advance(14999ms);
        QVERIFY(!list.isDone());
        clock.advance(1ms);
        QTRY_VERIFY(list.isDone());
        QVERIFY(!list.failure());
        QVERIFY(list.result()->isEmpty());
        QCOMPARE(log.linesStartingWith("Error fetching active sessions: Timeout").size(), 1);
    }

    void failsWithoutConfiguration() {
        ServiceFixture service;
        // Clears the configuration after the fixture has been set up, so the fetches find none.
        DotEnv::instance().reset();
        QVERIFY_THROWS_EXCEPTION(NotInitializedError, runTask(fetchPointsHistory("eos-1")));
        QVERIFY_THROWS_EXCEPTION(NotInitializedError, runTask(fetchActiveSessions()));
    }
};

QTEST_GUILESS_MAIN(ListingApiTest)
#include "listing_api_test.moc"
