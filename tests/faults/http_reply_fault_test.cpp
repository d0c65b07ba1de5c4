#include "card_fault_watch.h"
#include "fault_table.h"
#include "realtime_fault_endpoint.h"
#include "support/card_session_fixture.h"
#include "support/redirect_catcher.h"
#include "virtual_time_runner.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// Each path made faulty here gets its healthy answer back in answerWell(). A path added to one
// needs adding to the other, or it would stay faulty during the recovery.
const QStringList apiPaths{"/ruvurav/checkeosid",
                           "/ruvurav/onlinecheck",
                           "/ruvurav/updateeosid",
                           "/ruvurav/active-sessions",
                           "/ruvurav/unclaimed-boxes",
                           "/ruvurav/points-history",
                           "/checkversion"};

// Counts back from the virtual clock, not the system's, so that the age of the timestamp grows as
// the test runs virtual time.
QString isoAgo(const VirtualClock& clock, qint64 seconds) {
    return QDateTime::fromMSecsSinceEpoch(clock.nowMilliseconds() - seconds * 1000, Qt::UTC)
        .toString(Qt::ISODateWithMs);
}

ScriptedHttpServer::Reply reply(int status, const QByteArray& body,
                                const QByteArray& contentType = "application/json") {
    ScriptedHttpServer::Reply scripted = ScriptedHttpServer::json(status, body);
    scripted.contentType = contentType;
    return scripted;
}

} // namespace

// The card API answers every call badly for a minute in the middle of a card session: replies
// that never come, that trickle, that are an HTML error page, invalid JSON, JSON of the wrong
// shape, far too large, or a redirect to another origin, which must never get the token.
// Meanwhile heartbeats, a points claim and the tabs' lists fall due, and the realtime link drops
// once, so that a start runs into the fault too. Then the API answers well again. The app runs
// in-process on the virtual clock.
class HttpReplyFaultTest : public QObject {
    Q_OBJECT

    CardSessionFixture m_card;
    std::unique_ptr<RealtimeFaultEndpoint> m_endpoint;
    FaultTable m_table{QStringLiteral("http_reply_fault_test")};
    RedirectCatcher m_catcher;

    void answerEveryCall(const ScriptedHttpServer::Reply& fault) {
        for (const QString& path : apiPaths)
            m_card.api->reply(path, fault);
    }

    // As the card session fixture's API answers: the record for checks, success elsewhere.
    void answerWell() {
        const Json emptyList = {{"code", 200}, {"data", Json::array()}};
        m_card.api->on("/ruvurav/checkeosid",
                       [this](const auto&) { return jsonReply(cardReply(m_card.record)); });
        m_card.api->reply("/ruvurav/onlinecheck", jsonReply({{"code", 200}}));
        m_card.api->reply("/ruvurav/updateeosid", jsonReply({{"code", 200}, {"message", "ok"}}));
        for (const char* list :
             {"/ruvurav/active-sessions", "/ruvurav/unclaimed-boxes", "/ruvurav/points-history"})
            m_card.api->reply(list, jsonReply(emptyList));
        m_card.api->reply("/checkversion",
                          jsonReply({{"code", 200}, {"data", {{"hasNewVersion", false}}}}));
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_card.startService(), qPrintable(m_card.service->errorText()));
    }

    void init() {
        m_card.setUp();
        // A points claim falls due 15 s into the fault.
        const QString claimedAt = isoAgo(m_card.clock, 1790 - 15);
        m_card.record = {{"TimedPermissions", Json::array({{{"name", "VIP"},
                                                            {"expiresAtTimestamp", 4'000'000'000},
                                                            {"expiresAt", "-"},
                                                            {"isExpired", false},
                                                            {"isPermanent", false}}})},
                         {"ArkShopPoints", {{"Points", 12500}}},
                         {"IsOnline", false},
                         {"SessionStartTime", claimedAt.toStdString()},
                         {"LastClaimTime", claimedAt.toStdString()}};
        m_endpoint = RealtimeFaultEndpoint::inFrontOf(m_card);
    }

    void cleanup() {
        m_card.tearDown();
        m_endpoint.reset();
    }

    void theCardSessionResumesWhenTheApiAnswersWellAgain_data() {
        QTest::addColumn<ScriptedHttpServer::Reply>("fault");
        ScriptedHttpServer::Reply hang;
        hang.stall = true;
        QTest::newRow("HTTP replies hang") << hang;
        ScriptedHttpServer::Reply trickle = reply(200, R"({"code":200,"message":"ok","data":{}})");
        trickle.trickle = 50ms;
        QTest::newRow("HTTP replies trickle (a byte per 50 ms)") << trickle;
        QTest::newRow("HTTP replies are an HTML error page")
            << reply(502,
                     "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head>"
                     "<body><h1>502 Bad Gateway</h1></body></html>",
                     "text/html; charset=utf-8");
        QTest::newRow("HTTP replies are invalid JSON")
            << reply(200, R"({"code":200,"message":"ok","data":{"TimedPermissions":[{"name":)");
        QTest::newRow("HTTP replies of the wrong shape: a list") << reply(200, R"([{"code":200}])");
        QTest::newRow("HTTP replies of the wrong shape: null") << reply(200, "null");
        QTest::newRow("HTTP replies of the wrong shape: code as text")
            << reply(200, R"({"code":"200","message":"ok","data":{}})");
        QTest::newRow("HTTP replies of the wrong shape: data as a list")
            << reply(200, R"({"code":200,"message":"ok","data":[1,2,3]})");
        QTest::newRow("HTTP replies of the wrong shape: members of the wrong types")
            << reply(200, R"({"code":200,"message":5,"data":{"TimedPermissions":"VIP",)"
                          R"("ArkShopPoints":[1],"IsOnline":"no","Players":7,)"
                          R"("SessionStartTime":12,"LastClaimTime":{}}})");
        QTest::newRow("HTTP replies of 10 MB")
            << reply(200, R"({"code":200,"message":")" + QByteArray(10 * 1024 * 1024, 'x') +
                              R"(","data":{}})");
        for (const RedirectCatcher::Case& redirect : RedirectCatcher::cases())
            if (!redirect.sameOrigin)
                QTest::newRow("HTTP replies redirect (" + QByteArray::number(redirect.status) +
                              ") to another origin")
                    << ScriptedHttpServer::redirect(redirect.status,
                                                    m_catcher.server.url("/ruvurav/checkeosid"));
    }
    void theCardSessionResumesWhenTheApiAnswersWellAgain() {
        QFETCH(ScriptedHttpServer::Reply, fault);
        QVERIFY(m_catcher.isListening());
        FaultRow& row = m_table.start(QString::fromUtf8(QTest::currentDataTag()));
        auto screen = m_card.openCard(QStringLiteral("somchai"));
        QVERIFY(m_card.waitForCard(*screen));
        CardFaultWatch watch(m_card.clock, *screen);
        const qsizetype callsBefore = m_card.api->requests().size();

        answerEveryCall(fault);
        screen->selectTab(2);
        VirtualTimeRunner faulty(m_card.clock, 500ms);
        faulty.runFor(25s);
        m_endpoint->cutLinks();
        screen->selectTab(1);
        faulty.runFor(35s);
        QVERIFY2(!m_card.api->requestsTo("/ruvurav/onlinecheck").isEmpty(),
                 "No points claim ran into the fault");
        // Six heartbeats alone would make six calls; the start, the claim and the lists add theirs.
        QVERIFY(m_card.api->requests().size() > callsBefore + 6);
        // Not one request: a redirect followed there would have carried the token.
        QVERIFY2(m_catcher.requests().isEmpty(), qPrintable(m_catcher.reached()));

        m_card.record["ArkShopPoints"]["Points"] = 12600;
        answerWell();
        watch.recordResume(
            m_table, row,
            [&] {
                return watch.cardIsUp() && m_endpoint->passedThroughLinks() > 0 &&
                       screen->playerData()->arkShopPoints.value("Points", 0) == 12600;
            },
            "The card session did not resume within 120 s of the API's recovery");
    }
};

QTEST_GUILESS_MAIN(HttpReplyFaultTest)
#include "http_reply_fault_test.moc"
