/*
 * Draws the full card from a live controller and checks its texts, colours, item visibility and
 * request counts while virtual time is moved on by hand. The controller talks to a scripted card
 * API and to a service process that is shared by all tests and started once. Before each test the
 * record and the decay reply are reset; a test then changes them, opens a screen, waits for the
 * card and draws it with show. From there it clicks items, publishes on the streams or calls
 * advanceSeconds, and uses QTRY checks for what arrives over the network in real time. Screenshots
 * are saved along the way.
 */
#include "offscreen_view.h"
#include "platform/app_lifecycle.h"
#include "platform/autostart.h"
#include "platform/xdg_autostart_file.h"
#include "services/eos_service.h"
#include "services/socket_manager.h"
#include "session/auth_session.h"
#include "support/card_session_fixture.h"
#include "support/file_tree.h"
#include "support/run_task.h"
#include "views/card/autostart_switch_state.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Real milliseconds for the QTRY checks. The virtual clock does not move while they wait.
constexpr int networkWait = CardSessionFixture::networkWait;

// The timestamp is in seconds. The expired and permanent flags are given separately and not worked
// out from it, and the readable date is the same for each rank, so tests must not rely on it.
Json rank(const char* name, qint64 expiresAt, bool expired = false, bool permanent = false) {
    return {{"name", name},
            {"expiresAtTimestamp", expiresAt},
            {"expiresAt", "31/12/2026 23:59"},
            {"isExpired", expired},
            {"isPermanent", permanent}};
}

// The envelope shared by the list endpoints: code 200 with the entries under data.
Json listReply(Json entries) {
    return {{"code", 200}, {"data", std::move(entries)}};
}

// A missing item gives "<missing>" instead of an empty string, so a failed comparison tells the
// two apart and the tests can pass a null lookup straight in.
QString text(QObject* object) {
    return object ? object->property("text").toString() : QStringLiteral("<missing>");
}

} // namespace

// The full card drawn offscreen from the real card controller, against a
// scripted card API and the reference service's realtime link, in virtual time.
class FullCardViewTest : public QObject {
    Q_OBJECT

    CardSessionFixture m_card;

    qint64 nowSeconds() const { return m_card.clock.nowMilliseconds() / 1000; }
    // Keeps the milliseconds and writes UTC with a closing Z. At 12:00:00.250, isoAgo(600) gives a
    // time of 11:50:00.250Z on the same day.
    QString isoAgo(qint64 seconds) const {
        return QDateTime::fromMSecsSinceEpoch(m_card.clock.nowMilliseconds() - seconds * 1000,
                                              Qt::UTC)
            .toString(Qt::ISODateWithMs);
    }
    // Takes the endpoint without its common prefix. Tests often keep an earlier count and compare
    // with it, as opening a card already makes requests.
    qsizetype requests(const char* endpoint) const {
        return m_card.api->requestsTo(QStringLiteral("/ruvurav/") + QLatin1String(endpoint)).size();
    }

    // The tribe's decay, as the card API gives it, ends `seconds` after each request.
    void answerDecayExpiringIn(qint64 seconds) {
        // The seconds are captured by value and the clock is read at each request, so every reload
        // gets the full time again. Calling this once more puts a new answer in place of the old
        // one.
        m_card.api->on("/ruvurav/decay", [this, seconds](const auto&) {
            return jsonReply({{"serverNow", nowSeconds()},
                              {"data",
                               {{"tribeId", "T-4471"},
                                {"tribeName", "ชนเผ่าหมาป่า"},
                                {"serverId", "TheIsland-01"},
                                {"expiresAt", nowSeconds() + seconds}}}});
        });
    }

    std::unique_ptr<MyCardScreen> openCard() { return m_card.openCard(QString::fromUtf8("สมชาย")); }

    // The QVERIFY ends only this helper when it fails, not the test around it.
    void waitForCard(MyCardScreen& screen) { QVERIFY(m_card.waitForCard(screen)); }

    // The screen is passed as a plain pointer and must outlive the returned view. Events queued
    // while the view was built are drained before anyone looks at it.
    static std::unique_ptr<OffscreenView> show(MyCardScreen& screen) {
        auto view = std::make_unique<OffscreenView>(
            "qrc:/velmora/test/FullCardOnBackdrop.qml",
            QVariantMap{{"screen", QVariant::fromValue<QObject*>(&screen)},
                        {"logoSource", QUrl::fromLocalFile(QStringLiteral(VELMORA_SOURCE_DIR
                                                                          "/assets/logo.png"))}});
        VirtualClock::drainEvents();
        return view;
    }

    // Returns the first match, hidden or not, and null when there is none. A test for visibility
    // should use shown.
    static QQuickItem* find(OffscreenView& view, const QString& name) {
        const QList<QQuickItem*> found = itemsNamed(view.window().contentItem(), name);
        return found.isEmpty() ? nullptr : found.first();
    }
    // False for a missing item as well as a hidden one. In Qt Quick an item under a hidden parent
    // is not visible either.
    static bool shown(OffscreenView& view, const QString& name) {
        QQuickItem* item = find(view, name);
        return item && item->isVisible();
    }
    // Refuses a missing or hidden item, so a click that could not happen fails the test. It does
    // not ask whether the item is enabled or covered.
    static bool click(OffscreenView& view, const QString& name) {
        QQuickItem* target = find(view, name);
        if (!target || !target->isVisible())
            return false;
        // The centre is taken in the item's own coordinates and then mapped to the scene, which is
        // what the mouse event of the window needs.
        const QPointF centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        return true;
    }

    // Lets the frames and the short animations run, then saves what the window
    // shows.
    static void settleAndSave(OffscreenView& view, const QString& name) {
        // Real time only: the timers and countdowns on the virtual clock stand still meanwhile, so
        // the picture shows the moment just tested.
        QTest::qWait(350);
        view.screenshot(name);
    }

    // Moves virtual time one second at a time, so that every tick runs.
    void advanceSeconds(int seconds) {
        // The short real wait after each step lets the events of that tick run before the next
        // one. Replies may still be under way when the loop ends, so callers wait for them
        // separately.
        for (int i = 0; i < seconds; ++i) {
            m_card.clock.advance(1s);
            QTest::qWait(5);
        }
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_card.startService(), qPrintable(m_card.service->errorText()));
    }

    void init() {
        m_card.setUp();
        // One rank that runs for 25 hours, one that ended a second ago and one permanent rank with
        // a zero timestamp. The session began 600 seconds ago, so its timer starts near 00:10:00,
        // and 3600 seconds in the game make one hour.
        m_card.record = {
            {"TimedPermissions", Json::array({rank("VIP Gold", nowSeconds() + 25 * 3600),
                                              rank("Builder", nowSeconds() - 1, true),
                                              rank("DIREZE", 0, false, true)})},
            {"ArkShopPoints", {{"Points", 12500}}},
            {"IsOnline", false},
            {"CardTotalPlayTime", 0},
            {"GameTotalPlayTime", 3600},
            {"SessionStartTime", isoAgo(600).toStdString()},
            {"LastClaimTime", isoAgo(600).toStdString()}};
        // 1 day, 1 hour, 1 minute and 1 second. The 61 seconds above the full hour keep the text
        // at 1 day 1 hour for the first minute after a load.
        answerDecayExpiringIn(90061);
    }

    // Runs after failed tests too, once their views and screens have been destroyed.
    void cleanup() { m_card.tearDown(); }

    void runningSessionAdvancesWithoutRebuildingTheCard() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        auto view = show(*screen);
        QVERIFY(view->root());
        QVERIFY(view->fitsInWindow("fullCard"));

        QCOMPARE(text(find(*view, "playerNameLabel")), QString::fromUtf8("สมชาย"));
        QCOMPARE(text(find(*view, "playerStatusLabel")), QString::fromUtf8("ใช้งานได้"));
        QCOMPARE(text(find(*view, "eosIdLine")), "EosID: " + m_card.eosId);
        QVERIFY(shown(*view, "_GlowingPulseDot"));
        // The animation is a QObject and not a drawn item, so it is looked up among the dot's
        // children and not with find.
        QObject* pulse = find(*view, "_GlowingPulseDot")->findChild<QObject*>("pulseAnimation");
        QVERIFY(pulse && pulse->property("running").toBool());
        view->window().showMinimized();
        // A minimised window must stop the pulse, and showing it again must start it, so nothing
        // animates while it cannot be seen.
        QTRY_VERIFY(!pulse->property("running").toBool());
        view->window().showNormal();
        QTRY_VERIFY(pulse->property("running").toBool());
        const QString before = text(find(*view, "sessionTimerText"));
        // The prefix accepts 600 to 609 seconds, which leaves room for a few seconds passing while
        // the card opens.
        QVERIFY2(before.startsWith("00:10:0"), qPrintable(before));

        QQuickItem* tile = find(*view, "permissionTile1");
        QQuickItem* header = find(*view, "profileHeader");
        QVERIFY(tile);
        // The rank had 25 hours left when the record was made. As soon as a moment has passed, 24
        // hours and some 59 minutes remain, which in whole units is 1 day 0 hours.
        QCOMPARE(text(itemsNamed(tile, "statusLine").value(0)),
                 QString::fromUtf8("เหลือ 1 วัน 0 ชม."));
        QVERIFY(find(*view, "permissionTile2"));
        QCOMPARE(text(itemsNamed(find(*view, "permissionTile2"), "statusLine").value(0)),
                 QString::fromUtf8("หมดอายุแล้ว"));
        settleAndSave(*view, "full_card_counting");

        // Ten ticks bring a heartbeat and a new record; the card's views stay the
        // same objects.
        const qsizetype heartbeats = m_card.api->requestsTo("/ruvurav/checkeosid").size();
        // The heartbeats were counted first because opening the card makes such requests too.
        advanceSeconds(10);
        QTRY_VERIFY_WITH_TIMEOUT(m_card.api->requestsTo("/ruvurav/checkeosid").size() > heartbeats,
                                 networkWait);
        // The count above shows that the request was received; this waits until the controller has
        // dealt with the reply.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isCheckInFlight(), networkWait);
        QVERIFY(text(find(*view, "sessionTimerText")) != before);
        // Ten seconds later the timer lies between 00:10:10 and 00:10:19, so it has advanced by
        // about the time that was given.
        QVERIFY(text(find(*view, "sessionTimerText")).startsWith("00:10:1"));
        // Compares pointers: tiles built anew from the new record would look the same but be other
        // objects.
        QCOMPARE(find(*view, "permissionTile1"), tile);
        QCOMPARE(find(*view, "profileHeader"), header);
    }

    void anOutageShowsOnTheCardAndWhatFailedReloadsAfterIt() {
        // Whatever happens below, the next test finds the service running.
        const auto revive = qScopeGuard([this] {
            // The service is shared and started only once, and a failed check leaves this test
            // early, so the restart hangs on the scope and not on the last line.
            if (!m_card.service->isRunning())
                m_card.service->restart();
        });
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        auto view = show(*screen);
        // The first load has to be finished before the link is cut, so that it cannot be mistaken
        // for a later one in the counts below.
        QTRY_COMPARE_WITH_TIMEOUT(text(find(*view, "decayChipText")),
                                  QString::fromUtf8("เหลือ 1 วัน 1 ชม."), networkWait);
        QVERIFY(find(*view, "playerStatusDot"));
        QCOMPARE(find(*view, "playerStatusDot")->property("color").value<QColor>(),
                 QColor("#047857"));

        m_card.service->kill();
        // The service is gone at once, but the client learns of it only when its connection
        // breaks.
        QTRY_VERIFY_WITH_TIMEOUT(!SocketManager::instance().isConnected(), networkWait);
        QTRY_COMPARE_WITH_TIMEOUT(text(find(*view, "playerStatusLabel")),
                                  QString::fromUtf8("ขาดการเชื่อมต่อ กำลังเชื่อมต่อใหม่"), networkWait);
        const QColor dot = find(*view, "playerStatusDot")->property("color").value<QColor>();
        // The exact colour is left open. It must differ from the online green and have a green
        // part below 200, which rules out white, for example.
        QVERIFY2(dot != QColor("#047857") && dot.green() < 200, qPrintable(dot.name()));
        QVERIFY(!shown(*view, "_GlowingPulseDot"));
        // The timer is read once the outage shows, and must read the same after the 61 seconds
        // below.
        const QString held = text(find(*view, "sessionTimerText"));

        // The minute's reload of the decay card fails while the service is away.
        m_card.api->reply("/ruvurav/decay", jsonReply({{"message", "service unavailable"}}, 503));
        const qsizetype decayLoads = requests("decay");
        // One second more than the minute, so the reload is due once and not twice.
        advanceSeconds(61);
        QTRY_COMPARE_WITH_TIMEOUT(text(find(*view, "decayChipText")),
                                  QString::fromUtf8("โหลดข้อมูล Decay ไม่สำเร็จ"), networkWait);
        // Exactly one attempt: a failed load is not repeated before the next minute or the return
        // of the link.
        QCOMPARE(requests("decay"), decayLoads + 1);
        QCOMPARE(text(find(*view, "sessionTimerText")), held);
        // A lost link is no sign-out, so the member keeps the card.
        QCOMPARE(screen->view(), MyCardScreen::View::Card);
        settleAndSave(*view, "full_card_link_lost");

        // 7230 seconds are 2 hours and 30 seconds; the half minute is slack so that the text does
        // not fall to 1 hour 59 minutes. The answer is in place before the service returns because
        // the reload follows the connection at once.
        answerDecayExpiringIn(7230);
        QVERIFY2(m_card.service->restart(), qPrintable(m_card.service->errorText()));
        // Reconnecting waits on virtual time, so the clock has to be moved. It goes a second at a
        // time, stops as soon as the link is up and gives up after 30.
        for (int second = 0; second < 30 && !SocketManager::instance().isConnected(); ++second)
            advanceSeconds(1);
        QVERIFY(SocketManager::instance().isConnected());
        // Back on the link: the status returns and the decay card loads again at once, not at
        // its next minute.
        QTRY_COMPARE_WITH_TIMEOUT(text(find(*view, "playerStatusLabel")),
                                  QString::fromUtf8("ใช้งานได้"), networkWait);
        QTRY_COMPARE_WITH_TIMEOUT(text(find(*view, "decayChipText")),
                                  QString::fromUtf8("เหลือ 2 ชม. 0 นาที"), networkWait);
        // The 61 seconds and at most 30 more make 91, short of the two minutes that a second timed
        // reload would need, so this load comes from the return of the link.
        QCOMPARE(requests("decay"), decayLoads + 2);
        QTRY_VERIFY_WITH_TIMEOUT(shown(*view, "_GlowingPulseDot"), networkWait);
    }

    // The running column stands for the pulsing dot, and the rows without it also expect the
    // session timer to stay at zero.
    void cardStates_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("banner");
        QTest::newRow("in the game")
            << "inGame" << QString::fromUtf8("ออนในเกม (TheIsland)") << false << false;
        QTest::newRow("without an active rank")
            << "noRank" << QString::fromUtf8("ใช้งานได้") << false << false;
        QTest::newRow("with the banner")
            << "banner" << QString::fromUtf8("ใช้งานได้") << true << true;
    }
    void cardStates() {
        QFETCH(QString, state);
        QFETCH(QString, status);
        QFETCH(bool, running);
        QFETCH(bool, banner);
        // The record has to be changed before the card is opened, since opening reads it. The map
        // TheIsland_WP appears in the status as TheIsland, without its ending.
        if (state == "inGame") {
            m_card.record["IsOnline"] = true;
            m_card.record["MapName"] = "TheIsland_WP";
        }
        // Replaces the whole list, so the one rank left ended an hour ago and no active one
        // remains.
        if (state == "noRank")
            m_card.record["TimedPermissions"] =
                Json::array({rank("Builder", nowSeconds() - 3600, true)});
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        // An optional update first takes over the whole screen, and the banner appears only on a
        // card reached by a later sign-in, so this state is walked through step by step.
        if (banner) {
            SocketManager::instance().versionUpdateStream().publish(
                {{"needsUpdate", true},
                 {"isForceUpdate", false},
                 {"hasNewVersion", true},
                 {"minVersion", "3.1.1.0"},
                 {"lastVersion", "3.2.0.0"},
                 {"downloadUrl", "https://dl.example/app.zip"}});
            // The published update has to be handled before the view is compared.
            VirtualClock::drainEvents();
            QCOMPARE(screen->view(), MyCardScreen::View::Update);
            // A refused token sends the member to sign in again; the new sign-in
            // brings the card with the banner over it.
            m_card.api->reply("/ruvurav/checkeosid",
                              jsonReply({{"code", 401}, {"message", "expired"}}));
            // Ten ticks bring the next heartbeat, which meets the 401 answer just set.
            advanceSeconds(10);
            QTRY_COMPARE_WITH_TIMEOUT(screen->view(), MyCardScreen::View::SignedOut, networkWait);
            // The refusal is lifted before signing in again. The handler reads the record at each
            // request, so later changes to it are answered too.
            m_card.api->on("/ruvurav/checkeosid", [this](const auto&) {
                return jsonReply({{"code", 200}, {"message", "ok"}, {"data", m_card.record}});
            });
            // The sign-in card stores the new session and runs its own start check, which
            // brings the realtime link up again, before it hands over.
            runTask(AuthSession::save(
                m_card.service->issueToken(ReferenceService::somchaiDiscordId),
                {{"id", "1"}, {"username", "somchai"}, {"eos_id", m_card.eosId.toStdString()}},
                true));
            // The reply of this check is handed to the screen as the sign-in card would do, and
            // the token saved above has to be in place for it.
            const Json reply =
                runTask(EosService::checkEosIdAPI(m_card.eosId, QString::fromUtf8("สมชาย")));
            screen->onSignedIn(m_card.eosId, reply);
            QTRY_COMPARE_WITH_TIMEOUT(screen->view(), MyCardScreen::View::Card, networkWait);
            // Checks the controller before anything is drawn, which separates a wrong state from a
            // wrong view.
            QVERIFY(screen->isRecommendedBannerShown());
        }
        // The view is built only now, so it is drawn from the state under test and not from the
        // steps that led to it.
        auto view = show(*screen);
        QCOMPARE(text(find(*view, "playerStatusLabel")), status);
        QCOMPARE(shown(*view, "_GlowingPulseDot"), running);
        QCOMPARE(shown(*view, "recommendedUpdateBanner"), banner);
        // Compared before and after a tick: a timer that starts at zero but runs would pass the
        // first check and fail the second.
        if (!running)
            QCOMPARE(text(find(*view, "sessionTimerText")), QString("00:00:00"));
        advanceSeconds(1);
        if (!running)
            QCOMPARE(text(find(*view, "sessionTimerText")), QString("00:00:00"));
        QVERIFY(view->fitsInWindow("fullCard"));
        // The button is the card's lowest control that must stay reachable, so it is checked apart
        // from the card, with the banner taking up room as well.
        QVERIFY(view->fitsInWindow("stopOnlineButton"));
        settleAndSave(*view, "full_card_" + state);
    }

    void tabsLoadAndReloadTheVisibleListOnly() {
        // Three sessions: a complete one, one without a name and one without a start time. 3725
        // seconds are 1 hour, 2 minutes and 5 seconds.
        m_card.api->reply("/ruvurav/active-sessions",
                          jsonReply(listReply(Json::array(
                              {{{"PlayerName", "Napat"}, {"StartTime", isoAgo(3725).toStdString()}},
                               {{"StartTime", isoAgo(65).toStdString()}},
                               {{"PlayerName", "Wichai"}}}))));
        // The second box is an empty object, and the tab must still count it, giving 2.
        m_card.api->reply(
            "/ruvurav/unclaimed-boxes",
            jsonReply(listReply(Json::array(
                {{{"boxname", "กล่องทองคำ"}, {"boxnumid", 12}, {"count", 3}}, Json::object()}))));
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        auto view = show(*screen);
        // Opening the card shows the ranks, so neither of the other lists may have been asked for
        // yet.
        QCOMPARE(requests("active-sessions"), 0);
        QCOMPARE(requests("unclaimed-boxes"), 0);

        QVERIFY(click(*view, "tabButton1"));
        QTRY_COMPARE_WITH_TIMEOUT(requests("active-sessions"), 1, networkWait);
        // The third row being there means that the entry without a start time was not dropped.
        QTRY_VERIFY_WITH_TIMEOUT(find(*view, "onlineUserRow3"), networkWait);
        QCOMPARE(requests("unclaimed-boxes"), 0);
        // The tab left behind is removed from the item tree, not just hidden.
        QVERIFY(!find(*view, "ranksTab"));
        QQuickItem* first = find(*view, "onlineUserRow1");
        // The first three rows each have an accent colour of their own, set by their place in the
        // list.
        QCOMPARE(first->property("accentColor").toString(), QString("#B45309"));
        QCOMPARE(find(*view, "onlineUserRow2")->property("accentColor").toString(),
                 QString("#64748B"));
        QCOMPARE(find(*view, "onlineUserRow3")->property("accentColor").toString(),
                 QString("#0369A1"));
        QCOMPARE(find(*view, "onlineUserRow2")->property("name").toString(),
                 QString("GUEST PLAYER"));
        QCOMPARE(find(*view, "onlineUserRow3")->property("elapsed").toString(),
                 QString("00:00:00"));
        const QString elapsed = first->property("elapsed").toString();
        // The prefix accepts 01:02:00 to 01:02:09, so up to four seconds may pass after the reply
        // was written.
        QVERIFY2(elapsed.startsWith("01:02:0"), qPrintable(elapsed));
        advanceSeconds(1);
        QVERIFY(first->property("elapsed").toString() != elapsed);
        // The row's time moved on while the row stayed the same object, so a tick does not rebuild
        // the list.
        QCOMPARE(find(*view, "onlineUserRow1"), first);
        settleAndSave(*view, "tab_online_users");

        // Tapping the selected tab loads it again.
        QVERIFY(click(*view, "tabButton1"));
        QTRY_COMPARE_WITH_TIMEOUT(requests("active-sessions"), 2, networkWait);

        QVERIFY(click(*view, "tabButton2"));
        QTRY_COMPARE_WITH_TIMEOUT(requests("unclaimed-boxes"), 1, networkWait);
        QTRY_VERIFY_WITH_TIMEOUT(find(*view, "unclaimedBoxesTab"), networkWait);
        QVERIFY(!find(*view, "onlineUsersTab"));
        QTRY_COMPARE_WITH_TIMEOUT(find(*view, "unclaimedBoxesTab")->property("count").toInt(), 2,
                                  networkWait);
        settleAndSave(*view, "tab_unclaimed_boxes");

        // The tenth tick reloads the visible list, not the hidden one.
        const qsizetype online = requests("active-sessions");
        // The count of the hidden list is kept beforehand, so that the check below sees any
        // request made for it during these ten ticks.
        advanceSeconds(10);
        QTRY_COMPARE_WITH_TIMEOUT(requests("unclaimed-boxes"), 2, networkWait);
        QCOMPARE(requests("active-sessions"), online);

        QVERIFY(click(*view, "tabButton0"));
        QTRY_VERIFY_WITH_TIMEOUT(find(*view, "ranksTab"), networkWait);
        advanceSeconds(10);
        // Nothing can be waited for when no request is expected, so real time is given for a stray
        // one to arrive before the counts are compared.
        QTest::qWait(100);
        QCOMPARE(requests("unclaimed-boxes"), 2);
        QCOMPARE(requests("active-sessions"), online);
    }

    void emptyTabsSaySo() {
        // Must come before openCard, which takes the ranks from the record.
        m_card.record["TimedPermissions"] = Json::array();
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        auto view = show(*screen);
        const QList<std::pair<QString, QString>> tabs{
            {"ranksEmptyText", QString::fromUtf8("ไม่มีข้อมูลยศ")},
            {"onlineUsersEmptyText", QString::fromUtf8("ไม่มีผู้ใช้ออนไลน์ขณะนี้")},
            {"unclaimedBoxesEmptyText", QString::fromUtf8("ไม่มีกล่องที่ยังไม่ได้รับขณะนี้")}};
        // The index serves both as the button's number and as the place in the list above, so the
        // two orders must agree. Tab 0 is already selected and is simply clicked again.
        for (int tab = 0; tab < 3; ++tab) {
            QVERIFY(click(*view, "tabButton" + QString::number(tab)));
            QTRY_VERIFY_WITH_TIMEOUT(shown(*view, tabs[tab].first), networkWait);
            QCOMPARE(text(find(*view, tabs[tab].first)), tabs[tab].second);
            settleAndSave(*view, "tab_empty_" + QString::number(tab));
        }
    }

    void pointsCardOpensTheHistoryOnlyWithAnEosId() {
        // Three entries: a gain, a loss with a negative total, and a zero change without reason or
        // date. The two dates are written in different forms, one with T and Z and one with a
        // plain space.
        m_card.api->reply(
            "/ruvurav/points-history",
            jsonReply(listReply(Json::array({{{"points_added", 1500},
                                              {"total_points", 14000},
                                              {"reason", "สะสมแต้มการ์ดออนไลน์ 30 นาที"},
                                              {"createdAt", "2026-03-05T00:30:00Z"}},
                                             {{"points_added", -1500},
                                              {"total_points", -200},
                                              {"reason", "แลกของ"},
                                              {"createdAt", "2026-03-04 18:00:00"}},
                                             {{"points_added", 0}, {"total_points", 12500}}}))));

        // No EOS ID loaded: the card is drawn but the tap does nothing.
        {
            // This screen is never given a member. The block destroys its view and then the screen
            // before the real card is opened, so the two never share the stream.
            MyCardScreen signedOut(SocketManager::instance());
            VirtualClock::drainEvents();
            auto view = show(signedOut);
            QVERIFY(click(*view, "pointsStatCardTapArea"));
            // The sheet should not appear at all, so the test allows some real time for it before
            // looking.
            QTest::qWait(100);
            QVERIFY(!find(*view, "pointsHistorySheetBody"));
            QCOMPARE(requests("points-history"), 0);
        }

        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        auto view = show(*screen);
        QVERIFY(click(*view, "pointsStatCardTapArea"));
        QTRY_VERIFY_WITH_TIMEOUT(find(*view, "pointsHistorySheetBody"), networkWait);
        // The sheet is there before its data; the count line shows once the reply has been read.
        QTRY_VERIFY_WITH_TIMEOUT(shown(*view, "historyCountLine"), networkWait);
        QCOMPARE(requests("points-history"), 1);
        // The request has to carry the ID of the member whose card is open.
        QCOMPARE(
            m_card.api->requestsTo("/ruvurav/points-history")[0].query().queryItemValue("eosid"),
            m_card.eosId);
        QCOMPARE(text(find(*view, "historyCountLine")), QString::fromUtf8("ทั้งหมด 3 รายการล่าสุด"));
        QVERIFY(!shown(*view, "historySpinner"));
        QVERIFY(!shown(*view, "historyEmptyState"));
        // The sheet takes 78 percent of a height of 600, which is 468.
        QCOMPARE(find(*view, "pointsHistorySheetBody")->height(), 600 * 0.78);
        const auto points = itemsNamed(view->window().contentItem(), "historyPoints");
        QStringList pointsTexts;
        for (QQuickItem* label : points)
            pointsTexts << text(label);
        // Sorted so that the order in which the items are found does not matter. A plus sign sorts
        // before a minus, and "+0" before "+1,500", as the expected list has it.
        pointsTexts.sort();
        QCOMPARE(pointsTexts, (QStringList{"+0", "+1,500", "-1,500"}));
        settleAndSave(*view, "points_history_sheet");
        // The close button sits at the sheet's right edge, past the title.
        QQuickItem* close = find(*view, "historyCloseButton");
        QQuickItem* body = find(*view, "pointsHistorySheetBody");
        // The button's right edge in the sheet's own coordinates. In a sheet 400 wide, an edge at
        // 390 leaves a gap of 10, within the 16 allowed.
        const qreal closeRight = close->mapToItem(body, QPointF(close->width(), 0)).x();
        QVERIFY2(body->width() - closeRight <= 16, qPrintable(QString::number(closeRight)));

        QVERIFY(click(*view, "historyCloseButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!find(*view, "pointsHistorySheetBody"), networkWait);
    }

    void theStopShowsItIsUnderWay() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        auto view = show(*screen);
        ScriptedHttpServer::Reply held;
        // The request is taken but left unanswered, which holds the card in its stopping state for
        // as long as the checks need.
        held.stall = true;
        m_card.api->reply("/ruvurav/updateeosid", held);
        QVERIFY(!shown(*view, "stopOnlineSpinner"));

        QVERIFY(click(*view, "stopOnlineButton"));
        QTRY_VERIFY_WITH_TIMEOUT(shown(*view, "stopOnlineSpinner"), networkWait);
        QQuickItem* button = find(*view, "stopOnlineButton");
        QCOMPARE(button->property("text").toString(), QString::fromUtf8("กำลังหยุดออนไลน์..."));
        // A disabled button keeps a second click from sending the stop again.
        QVERIFY(!button->isEnabled());
        settleAndSave(*view, "full_card_stopping");

        // The request must have arrived before it can be answered, as the next step releases only
        // what is waiting.
        QTRY_COMPARE_WITH_TIMEOUT(m_card.api->requestsTo("/ruvurav/updateeosid").size(), 1,
                                  networkWait);
        // The result is the number of requests released; one means that the click sent a single
        // stop.
        QCOMPARE(m_card.api->answerStalled("/ruvurav/updateeosid", jsonReply({{"code", 200}})), 1);
        QTRY_COMPARE_WITH_TIMEOUT(screen->view(), MyCardScreen::View::SignedOut, networkWait);
    }

    void streamCardsKeepTheirValueAcrossRedraws() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        auto view = show(*screen);
        QCOMPARE(text(find(*view, "pointsStatCardValue")), QString("12,500"));
        // Exactly one of the two shows, whether or not a number has already come in.
        QCOMPARE(shown(*view, "onlineStatCardSpinner"), !shown(*view, "onlineStatCardValue"));

        // From here on the cards take their values from the streams, and the points card leaves
        // the record's 12,500 behind.
        SocketManager::instance().onlineUsersStream().publish(7);
        SocketManager::instance().onlineUserShopPointsStream().publish(1234567);
        VirtualClock::drainEvents();
        QCOMPARE(text(find(*view, "onlineStatCardValue")), QString("7"));
        QVERIFY(!shown(*view, "onlineStatCardSpinner"));
        QCOMPARE(text(find(*view, "pointsStatCardValue")), QString("1,234,567"));

        // A heartbeat with other points and ten redraws leave the cards as they
        // were.
        m_card.record["ArkShopPoints"] = {{"Points", 99}};
        const qsizetype checks = m_card.api->requestsTo("/ruvurav/checkeosid").size();
        advanceSeconds(10);
        QTRY_VERIFY_WITH_TIMEOUT(m_card.api->requestsTo("/ruvurav/checkeosid").size() > checks,
                                 networkWait);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isCheckInFlight(), networkWait);
        // Shows that the new record did reach the controller, so the unchanged card below is no
        // sign of a missed heartbeat.
        QCOMPARE(screen->playerData()->arkShopPoints["Points"].get<int>(), 99);
        QCOMPARE(text(find(*view, "onlineStatCardValue")), QString("7"));
        // The stream's value wins over the record's 99, which would otherwise make the points jump
        // back at each heartbeat.
        QCOMPARE(text(find(*view, "pointsStatCardValue")), QString("1,234,567"));
    }

    void playTimeCardToggles() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        auto view = show(*screen);
        QVERIFY(!find(*view, "playTimeChips")->isVisible());
        QVERIFY(click(*view, "playTimeCardTapArea"));
        QVERIFY(screen->isPlayTimeExpanded());
        // The controller changes at once with the click, but the chips may need some frames to
        // appear.
        QTRY_VERIFY(find(*view, "playTimeChips")->isVisible());
        QCOMPARE(text(find(*view, "playTimeArrow")), QString::fromUtf8("▲"));
        QCOMPARE(text(find(*view, "gameChipValue")), QString::fromUtf8("1 ชม."));
        // The session's 600 seconds give the 10 minutes; the seconds after them are left open
        // because they keep running.
        QVERIFY(text(find(*view, "cardChipValue")).startsWith(QString::fromUtf8("10 น. ")));
        // One hour in the game and 10 minutes on the card add up to 1 hour 10 minutes, and the
        // pill on the tile repeats the sum.
        QCOMPARE(text(find(*view, "totalChipValue")), QString::fromUtf8("1 ชม. 10 น."));
        QCOMPARE(text(find(*view, "playTimeTotalPill")), QString::fromUtf8("1 ชม. 10 น."));
        const QString card = text(find(*view, "cardChipValue"));
        advanceSeconds(1);
        // The card's part counts on while it is expanded, so it is compared with its text of a
        // second ago.
        QVERIFY(text(find(*view, "cardChipValue")) != card);
        // The expanded card is taller, and it and the stop button must still fit.
        QVERIFY(view->fitsInWindow("fullCard"));
        QVERIFY(view->fitsInWindow("stopOnlineButton"));
        settleAndSave(*view, "play_time_expanded");

        QVERIFY(click(*view, "playTimeCardTapArea"));
        QVERIFY(!screen->isPlayTimeExpanded());
        QCOMPARE(text(find(*view, "playTimeArrow")), QString::fromUtf8("▼"));
        QTRY_VERIFY(!find(*view, "playTimeChips")->isVisible());
    }

    // The switch shows whether the session starts this program, and changes that; a change that
    // fails leaves it as it was and says so in the message bar.
    void theStartWithTheComputerSwitchFollowsTheAutostartEntry() {
        const QString entry = XdgAutostartFile(QStringLiteral(VELMORA_APP_ID)).path();
        const QString folder = QFileInfo(entry).path();
        // Covers both ways the test can end. If the folder path holds a plain file, the first call
        // removes it; if it is a real folder, that call does nothing and the second removes the
        // entry.
        const auto tidy = qScopeGuard([&] {
            QFile::remove(folder);
            QFile::remove(entry);
        });
        // The entry must exist before the card is opened, so that the switch has something to show
        // as on.
        Autostart(AutostartSwitchState::thisProgram()).enable();
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        auto view = show(*screen);
        QQuickItem* autostart = find(*view, "autostartSwitch");
        QVERIFY(autostart && autostart->isVisible());
        QCOMPARE(text(autostart), QString::fromUtf8("เปิด Velmora พร้อมคอมพิวเตอร์"));
        QVERIFY(autostart->property("checked").toBool());
        QVERIFY(view->fitsInWindow("autostartSwitch"));
        QVERIFY(view->fitsInWindow("stopOnlineButton"));

        QVERIFY(click(*view, "autostartSwitch"));
        // Turning the switch off deletes the entry during the click, so no waiting is needed.
        QVERIFY(!QFile::exists(entry));
        QVERIFY(!autostart->property("checked").toBool());
        settleAndSave(*view, "full_card_autostart_off");
        QVERIFY(click(*view, "autostartSwitch"));
        QVERIFY(Autostart(AutostartSwitchState::thisProgram()).isEnabled());
        QVERIFY(autostart->property("checked").toBool());

        // A file where the autostart folder should be.
        QVERIFY(QFile::remove(entry) && QDir().rmdir(folder));
        // With a plain file in the folder's place, the folder cannot be made and no entry can be
        // written into it.
        QVERIFY(writeFile(folder, "not a folder"));
        // The switch was still on, so this click turns it off; the entry is already gone. Only the
        // second click tries to turn it on, and that is the one that fails.
        QVERIFY(click(*view, "autostartSwitch"));
        QVERIFY(!autostart->property("checked").toBool());
        QVERIFY(click(*view, "autostartSwitch"));
        QVERIFY(!autostart->property("checked").toBool());
        // The reason is told in the shared message bar, with the colour used for failures.
        QCOMPARE(screen->messages()->text(), AutostartSwitchState::turnOnFailedText);
        QCOMPARE(screen->messages()->colour(), TransientMessages::failure);
        settleAndSave(*view, "full_card_autostart_failed");
    }

    void decayCardReloadsOnReturnToTheForegroundOnly() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        auto view = show(*screen);
        // Waits for the load made on opening, so the counts below start from one.
        QTRY_COMPARE_WITH_TIMEOUT(requests("decay"), 1, networkWait);
        QTRY_COMPARE_WITH_TIMEOUT(text(find(*view, "decayChipText")),
                                  QString::fromUtf8("เหลือ 1 วัน 1 ชม."), networkWait);
        QVERIFY(shown(*view, "decayChip"));
        // The row has room for the whole text, at every scale.
        QVERIFY(!find(*view, "decayChipText")->property("truncated").toBool());

        AppLifecycle::instance().setResumed(false);
        // Longer than the minute between reloads, so a timer that kept working in the background
        // would be caught.
        advanceSeconds(61);
        QTest::qWait(100);
        QCOMPARE(requests("decay"), 1);

        AppLifecycle::instance().setResumed(true);
        // Coming back loads at once, without any virtual time being moved.
        QTRY_COMPARE_WITH_TIMEOUT(requests("decay"), 2, networkWait);
        // A further full minute brings the third load, which shows that the timer runs again after
        // the return.
        advanceSeconds(60);
        QTRY_COMPARE_WITH_TIMEOUT(requests("decay"), 3, networkWait);

        QVERIFY(click(*view, "decayCardTapArea"));
        QTRY_VERIFY(shown(*view, "decayInfoButton"));
        // The expanded card shows the details in place of the short chip.
        QVERIFY(!shown(*view, "decayChip"));
        QCOMPARE(text(find(*view, "decayTribeName")), QString::fromUtf8("ชนเผ่าหมาป่า"));
        QVERIFY(shown(*view, "decayExpiryLine"));
        settleAndSave(*view, "decay_card_expanded");

        QVERIFY(click(*view, "decayInfoButton"));
        QTRY_VERIFY_WITH_TIMEOUT(find(*view, "decayDetailsSheetBody"), networkWait);
        QTRY_VERIFY(shown(*view, "decayDetailsTitle"));
        QCOMPARE(text(find(*view, "decayDetailsTitle")), QString::fromUtf8("ข้อมูลชนเผ่า (TRIBE)"));
        const QString countdown = text(find(*view, "decayDetailsCountdown"));
        // The prefix ends at the day, so the hours, minutes and seconds that follow may run on.
        QVERIFY2(countdown.startsWith(QString::fromUtf8("Decay สิ่งก่อสร้าง: เหลือ 1 วัน")),
                 qPrintable(countdown));
        settleAndSave(*view, "decay_details_sheet");
    }
};

// Provides main for this test program. The generated moc code has to be included after the class,
// which is declared in this source file and not in a header.
QTEST_MAIN(FullCardViewTest)
#include "full_card_view_test.moc"
