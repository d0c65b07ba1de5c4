#include "offscreen_view.h"
#include "services/socket_manager.h"
#include "support/card_session_fixture.h"
#include "views/card/next_claim_display.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

constexpr int networkWait = CardSessionFixture::networkWait;

QString left(const char* time) {
    return QString::fromUtf8("รับพ้อยครั้งถัดไปใน ") + QLatin1String(time);
}

const QString claiming = QString::fromUtf8("กำลังรับพ้อย…");

} // namespace

// The session card's countdown to the next points claim, drawn from the real card controller
// against a scripted card API and the reference service's realtime link, in virtual time: it
// reaches zero on the very tick the claim request goes out.
class NextClaimCountdownTest : public QObject {
    Q_OBJECT

    CardSessionFixture m_card;

    QString isoAgo(qint64 milliseconds) const {
        return QDateTime::fromMSecsSinceEpoch(m_card.clock.nowMilliseconds() - milliseconds,
                                              Qt::UTC)
            .toString(Qt::ISODateWithMs);
    }
    qsizetype claims() const { return m_card.api->requestsTo("/ruvurav/onlinecheck").size(); }

    static QString countdown(OffscreenView& view) {
        QQuickItem* line = view.item("nextClaimText");
        if (!line)
            return QStringLiteral("<missing>");
        return line->isVisible() ? line->property("text").toString() : QStringLiteral("<hidden>");
    }

    // Moves virtual time one tick at a time, so that every tick runs.
    void advanceSeconds(int seconds) {
        for (int i = 0; i < seconds; ++i)
            m_card.clock.advance(1s);
    }

    // One tick short of the countdown's zero nothing goes out; on the zero tick the claim does,
    // and the line says so while the service has not answered (claims are held until then).
    void expectTheClaimAfter(OffscreenView& view, MyCardScreen& screen, int seconds) {
        const qsizetype before = claims();
        advanceSeconds(seconds - 1);
        QCOMPARE(countdown(view), left("00:01"));
        QTest::qWait(50);
        QVERIFY(!screen.isClaimInFlight());
        QCOMPARE(claims(), before);

        m_card.clock.advance(1s);
        QTRY_COMPARE_WITH_TIMEOUT(claims(), before + 1, networkWait);
        QVERIFY(screen.isClaimInFlight());
        QCOMPARE(countdown(view), claiming);
    }

    void answerTheClaim(const ScriptedHttpServer::Reply& reply) {
        QCOMPARE(m_card.api->answerStalled("/ruvurav/onlinecheck", reply), 1);
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_card.startService(), qPrintable(m_card.service->errorText()));
    }

    void init() {
        m_card.setUp();
        m_card.record = {{"TimedPermissions", Json::array({{{"name", "VIP"},
                                                            {"expiresAtTimestamp", 4'000'000'000},
                                                            {"expiresAt", "-"},
                                                            {"isExpired", false},
                                                            {"isPermanent", false}}})},
                         {"ArkShopPoints", {{"Points", 12500}}},
                         {"IsOnline", false}};
    }

    void cleanup() { m_card.tearDown(); }

    // Below the countdown, when the service last credited a claim, in the device's time; no line
    // without one.
    void theLastClaimShowsBelowTheCountdown_data() {
        QTest::addColumn<QByteArray>("lastClaim");
        QTest::addColumn<QString>("shown");
        const QDateTime at = QDateTime::fromString("2026-12-22T10:15:30.000Z", Qt::ISODateWithMs);
        QTest::newRow("a last claim")
            << QByteArray(R"("2026-12-22T10:15:30.000Z")")
            << QString::fromUtf8("รับพ้อยล่าสุด ") +
                   at.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        QTest::newRow("none") << QByteArray("null") << QStringLiteral("<hidden>");
    }
    void theLastClaimShowsBelowTheCountdown() {
        QFETCH(QByteArray, lastClaim);
        QFETCH(QString, shown);
        m_card.record["LastClaimTime"] = Json::parse(lastClaim.toStdString());
        auto screen = m_card.openCard(QString::fromUtf8("สมชาย"));
        QVERIFY(m_card.waitForCard(*screen));
        OffscreenView view("qrc:/velmora/test/FullCardOnBackdrop.qml",
                           {{"screen", QVariant::fromValue<QObject*>(screen.get())}});
        QVERIFY(view.root());
        QQuickItem* line = view.item("lastClaimText");
        QVERIFY(line);
        QTRY_COMPARE_WITH_TIMEOUT(line->isVisible() ? line->property("text").toString()
                                                    : QStringLiteral("<hidden>"),
                                  shown, networkWait);
    }

    // Ages in milliseconds before the card opens (-1: none); `game` seconds in the game right
    // after it opens; `dueIn` the countdown's seconds once the session counts.
    void theCountdownReachesZeroWhenTheClaimGoesOut_data() {
        QTest::addColumn<qint64>("sessionAge");
        QTest::addColumn<qint64>("lastClaimAge");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("game");
        QTest::addColumn<int>("dueIn");
        QTest::newRow("session start only") << qint64(1'770'000) << qint64(-1) << false << 0 << 20;
        QTest::newRow("a last claim later than the start")
            << qint64(3'600'000) << qint64(1'775'000) << false << 0 << 15;
        QTest::newRow("a start later than the last claim")
            << qint64(1'780'000) << qint64(3'600'000) << false << 0 << 10;
        QTest::newRow("half a second off the tick")
            << qint64(1'780'500) << qint64(3'600'000) << false << 0 << 10;
        QTest::newRow("a refused claim's retry")
            << qint64(1'785'000) << qint64(3'600'000) << true << 0 << 5;
        QTest::newRow("paused in the game, then resumed")
            << qint64(1'780'000) << qint64(3'600'000) << false << 30 << 1790;
    }
    void theCountdownReachesZeroWhenTheClaimGoesOut() {
        QFETCH(qint64, sessionAge);
        QFETCH(qint64, lastClaimAge);
        QFETCH(bool, refused);
        QFETCH(int, game);
        QFETCH(int, dueIn);
        m_card.record["SessionStartTime"] = isoAgo(sessionAge).toStdString();
        if (lastClaimAge >= 0)
            m_card.record["LastClaimTime"] = isoAgo(lastClaimAge).toStdString();
        ScriptedHttpServer::Reply hold;
        hold.stall = true;
        m_card.api->reply("/ruvurav/onlinecheck", hold);
        auto screen = m_card.openCard(QString::fromUtf8("สมชาย"));
        QVERIFY(m_card.waitForCard(*screen));
        OffscreenView view("qrc:/velmora/test/FullCardOnBackdrop.qml",
                           {{"screen", QVariant::fromValue<QObject*>(screen.get())}});
        QVERIFY(view.root());

        if (game > 0) {
            m_card.record["IsOnline"] = true;
            SocketManager::instance().inGameLoginStream().publish(
                {{"eosId", m_card.eosId.toStdString()}, {"mapName", "TheIsland_WP"}});
            VirtualClock::drainEvents();
            QVERIFY(screen->playerData()->isOnline);
            // Nothing counts in the game, and the round starts again once the player leaves.
            QCOMPARE(countdown(view), left("29:50"));
            advanceSeconds(game);
            QTRY_VERIFY_WITH_TIMEOUT(!screen->isCheckInFlight(), networkWait);
            QCOMPARE(countdown(view), left("29:50"));
            QCOMPARE(claims(), 0);

            // The service counts the session afresh from the moment the player left.
            m_card.record["IsOnline"] = false;
            m_card.record["SessionStartTime"] = isoAgo(0).toStdString();
            SocketManager::instance().gameLogoutStream().publish(
                {{"eosId", m_card.eosId.toStdString()}});
            QTRY_VERIFY_WITH_TIMEOUT(!screen->playerData()->isOnline, networkWait);
            QTRY_VERIFY_WITH_TIMEOUT(screen->sessionStart().has_value(), networkWait);
        }
        QCOMPARE(countdown(view), left(qPrintable(NextClaimDisplay::formatLeft(dueIn))));

        expectTheClaimAfter(view, *screen, dueIn);
        if (QTest::currentTestFailed())
            return;
        if (!refused) {
            // The service's record names the claim from now on.
            m_card.record["LastClaimTime"] = isoAgo(0).toStdString();
            answerTheClaim(jsonReply({{"code", 200}}));
            QTRY_COMPARE_WITH_TIMEOUT(countdown(view), left("29:50"), networkWait);
            QTRY_VERIFY_WITH_TIMEOUT(!screen->isCheckInFlight(), networkWait);
            QCOMPARE(countdown(view), left("29:50"));
            return;
        }
        // Refused: the retry 50 seconds after the claim's moment, to the tick.
        answerTheClaim(jsonReply({{"message", "ยังไม่ถึงเวลา"}}, 400));
        QTRY_COMPARE_WITH_TIMEOUT(countdown(view), left("00:50"), networkWait);
        expectTheClaimAfter(view, *screen, 50);
    }

    void theCountdownShowsOnTheSessionCard() {
        m_card.record["SessionStartTime"] = isoAgo(1'036'000).toStdString();
        m_card.record["LastClaimTime"] = isoAgo(1'036'000).toStdString();
        auto screen = m_card.openCard(QString::fromUtf8("สมชาย"));
        QVERIFY(m_card.waitForCard(*screen));
        OffscreenView view("qrc:/velmora/test/FullCardOnBackdrop.qml",
                           {{"screen", QVariant::fromValue<QObject*>(screen.get())}});
        QCOMPARE(countdown(view), left("12:34"));
        advanceSeconds(1);
        QCOMPARE(countdown(view), left("12:33"));
        QVERIFY(view.fitsInWindow("fullCard"));
        QVERIFY(view.fitsInWindow("sessionStatCard"));
        QTest::qWait(350);
        view.screenshot("next_claim_countdown");
    }
};

QTEST_MAIN(NextClaimCountdownTest)
#include "next_claim_countdown_test.moc"
