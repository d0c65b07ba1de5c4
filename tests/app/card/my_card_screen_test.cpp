/*
 * Opens a member card on a scripted HTTP API, an in-memory credential store and a virtual clock,
 * then checks how the screen reacts to ticks, replies, link events and storage failures. init()
 * fills m_card.record, from which replies are built; a test changes it before opening the card or
 * between ticks, and the next reply carries the change. Virtual time moves when a test advances
 * the clock, while requests and replies need real time, so tests advance first and then wait with
 * the QTRY macros. Progress is mostly read from request counts, with starts counted against the
 * baseline that waitForCard() takes. The socket manager, window exposure, app lifecycle and
 * launcher are process-wide instances, so what a test changes there has to be put back.
 */
#include "platform/app_lifecycle.h"
#include "platform/dotenv.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "platform/url_launcher.h"
#include "platform/window_exposure.h"
#include "services/eos_service.h"
#include "services/socket_manager.h"
#include "session/auth_session.h"
#include "session/stored_keys.h"
#include "support/card_session_fixture.h"
#include "support/run_task.h"
#include "views/card/profile_header_display.h"
#include "views/card/profile_header_state.h"
#include "views/card/session_clock.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Upper limit in real milliseconds for one network result. The QTRY macros return as soon as their
// condition holds, so a generous value costs time only when a test is failing.
constexpr int networkWait = CardSessionFixture::networkWait;

// Counts back from the virtual clock, not the wall clock, so ages are exact to the millisecond.
// isoAgo(clock, 1789) gives a time that is 1790 seconds old once the clock has advanced one more
// second, which the claim tests rely on.
QString isoAgo(const VirtualClock& clock, qint64 seconds) {
    return QDateTime::fromMSecsSinceEpoch(clock.nowMilliseconds() - seconds * 1000, Qt::UTC)
        .toString(Qt::ISODateWithMs);
}

// The expiry fields have the same values for any rank built here, so two ranks differ in their
// name and the two flags. A rank may be expired and permanent at once; the "no active rank" row
// uses that pair and expects no claim from it.
Json rank(const char* name, bool expired = false, bool permanent = false) {
    return {{"name", name},
            {"expiresAtTimestamp", 4'000'000'000},
            {"expiresAt", "-"},
            {"isExpired", expired},
            {"isPermanent", permanent}};
}

// Compared in full, not by prefix. The same text turns up in three places: floating over an open
// card, as the message of the signed-out view, and behind the prefix of a failed ending.
const QString keyringMessage =
    QString::fromUtf8("ไม่สามารถเข้าถึงที่เก็บรหัสผ่านของระบบได้ กรุณาตรวจสอบ Keyring แล้วลองใหม่");
// Expected over an open card when the sign-in itself worked but the token could not be written to
// the keychain.
const QString notRememberedMessage = QString::fromUtf8(
    "การเข้าสู่ระบบครั้งนี้จะไม่ถูกจดจำบนคอมพิวเตอร์เครื่องนี้ เพราะบันทึกลงที่เก็บรหัสผ่านของระบบ (Keyring) "
    "ไม่ได้ เมื่อเปิดแอปครั้งหน้าต้องเข้าสู่ระบบใหม่");

// The co_return after the throw is not reached, yet it has to stay: it is what makes this function
// a coroutine. Without it the error would be thrown straight at the caller instead of being
// carried by the task to whoever awaits it.
QCoro::Task<DeviceInfo> failingDeviceInfo() {
    throw StateError("Cannot persist the online card device ID");
    co_return {};
}

// Stands in for the system's link opener, so no browser starts during the tests. It records what
// it was asked to open and reports success, which keeps the screen on its path without an error
// message.
class FakeLauncher : public UrlLauncher {
public:
    QCoro::Task<bool> launch(const QUrl& url) override {
        opened << url.toString();
        co_return true;
    }
    // Grows across tests, because init() does not touch it. A test that compares its contents has
    // to clear it first, as downloadOpensOnlyHttpsLinks() does.
    QStringList opened;
};

} // namespace

// The card controller against a scripted card API (exact replies, held replies) and the genuine
// realtime link of the reference service, in virtual time.
class MyCardScreenTest : public QObject {
    Q_OBJECT

    CardSessionFixture m_card;
    // Registered by address as the global launcher in initTestCase(), so it is a member that lives
    // as long as the test object, not a local of one test.
    FakeLauncher m_launcher;
    // Number of start checks already sent when the card was open. Opening can take more than one,
    // since the link's connection asks for a start of its own, so tests expect m_startsAtOpen + 1
    // rather than a fixed count.
    qsizetype m_startsAtOpen = 0;

    // Starts and heartbeats go to the same path and differ in the "mode" query item, so a plain
    // count of requests to that path would mix them. A request counts once the server has received
    // it, even while its reply is held back.
    QList<ScriptedHttpServer::Request> checks(const char* mode) const {
        QList<ScriptedHttpServer::Request> found;
        for (const auto& request : m_card.api->requestsTo("/ruvurav/checkeosid"))
            if (request.query().queryItemValue("mode") == QLatin1String(mode))
                found << request;
        return found;
    }
    // Counts attempts, not successes: a claim that the service refuses is included, which is how
    // the retry test sees its second try.
    qsizetype claims() const { return m_card.api->requestsTo("/ruvurav/onlinecheck").size(); }

    // A reference to the fixture's own store, so setUnavailable() takes effect at once for the
    // session code under test, and readCount() tells whether that code tried to read the token.
    MemoryCredentialStore& keychain() { return m_card.stores->credentials(); }

    // Every key of the stored session and the token, as "key=value".
    QStringList storedSession() const {
        QStringList found;
        // The fixed order of the keys lets two snapshots be compared as whole lists. A key that is
        // absent becomes "-", so a deleted entry shows up as a difference instead of shortening
        // the list.
        for (const QString& key :
             {StoredKeys::authProtocol, StoredKeys::discordUser, StoredKeys::rememberDiscord,
              StoredKeys::eosId, StoredKeys::playerName})
            found << key + "=" + runTask(m_card.stores->preferences().readText(key)).value_or("-");
        // Taken from the store's contents directly and not through a keychain read, because
        // snapshots are also compared while the keychain is set unavailable.
        found << "token=" + m_card.stores->credentials().secrets().value(StoredKeys::sessionToken);
        return found;
    }

    // Returns before the card is necessarily shown; tests that need it follow up with
    // WAIT_FOR_CARD, while those about a failing start do not. The caller owns the screen, so it
    // goes away when the test function returns, also after a failed check.
    std::unique_ptr<MyCardScreen> openCard(MyCardScreen::DeviceInfoSource deviceInfo = {}) {
        return m_card.openCard(QString::fromUtf8("สมชาย"), std::move(deviceInfo));
    }

    // A failing QVERIFY returns from this helper alone, before the baseline is taken. On success
    // m_startsAtOpen covers the starts that opening the card has caused so far.
    void waitForCard(MyCardScreen& screen) {
        QVERIFY(m_card.waitForCard(screen));
        m_startsAtOpen = checks("start").size();
    }

private slots:
    // Runs once before the tests. If the service does not start, its own error text is printed and
    // Qt Test runs none of the test functions.
    void initTestCase() {
        QVERIFY2(m_card.startService(), qPrintable(m_card.service->errorText()));
        UrlLauncher::setInstance(&m_launcher);
    }

    // Runs before each test function and each data row. The record is written after setUp(), so
    // its times come from the clock as setUp() leaves it. Session start and last claim are both
    // "now", which puts a claim 1790 seconds away and keeps it out of tests that advance less than
    // that.
    void init() {
        m_card.setUp();
        m_card.record = {{"TimedPermissions", Json::array({rank("VIP")})},
                         {"ArkShopPoints", {{"Points", 12500}}},
                         {"IsOnline", false},
                         {"SessionStartTime", isoAgo(m_card.clock, 0).toStdString()},
                         {"LastClaimTime", isoAgo(m_card.clock, 0).toStdString()}};
    }

    // Qt Test calls this after a failed test too. By then the test's locals are gone, so its
    // screen is destroyed and its scope guards have run before the fixture is taken down.
    void cleanup() { m_card.tearDown(); }

    // Pins the beat from both sides: nothing after 9 seconds, the first heartbeat with the tenth,
    // the second ten seconds later.
    void firstHeartbeatComesAtTheTenthTick() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        QCOMPARE(screen->playerName(), std::optional<QString>(QString::fromUtf8("สมชาย")));

        m_card.clock.advance(9s);
        QCOMPARE(checks("heartbeat").size(), 0);
        m_card.clock.advance(1s);
        QTRY_COMPARE_WITH_TIMEOUT(checks("heartbeat").size(), 1, networkWait);
        // The name travels percent-encoded in the query; FullyDecoded turns it back into the Thai
        // letters for the comparison.
        QCOMPARE(checks("heartbeat")[0].query().queryItemValue("name", QUrl::FullyDecoded),
                 QString::fromUtf8("สมชาย"));
        // A beat still waiting for its reply makes the next tick skip, so let it land first.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isCheckInFlight(), networkWait);
        m_card.clock.advance(10s);
        QTRY_COMPARE_WITH_TIMEOUT(checks("heartbeat").size(), 2, networkWait);
    }

    // Three reconnection signals arrive while a heartbeat has no reply yet. They must neither
    // start a second check beside it nor queue up three: they collapse into one pending reload
    // that runs when the heartbeat is done.
    void startsAskedForDuringAHeartbeatRunOnceAfterIt() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        ScriptedHttpServer::Reply hold;
        // A stalled reply leaves the request open until answerStalled() is called, which keeps the
        // screen's check in flight for as long as the test needs.
        hold.stall = true;
        m_card.api->reply("/ruvurav/checkeosid", hold);
        m_card.clock.advance(10s);
        QTRY_COMPARE_WITH_TIMEOUT(checks("heartbeat").size(), 1, networkWait);

        for (int i = 0; i < 3; ++i)
            SocketManager::instance().onlineStatusStream().publish(true);
        // Delivers the published events without moving the clock, so no further tick can interfere
        // with what is checked next.
        VirtualClock::drainEvents();
        QVERIFY(screen->hasReloadPending());
        QCOMPARE(checks("start").size(), m_startsAtOpen);

        // The path has to answer normally again before the held heartbeat is released. The pending
        // start follows straight after it and would otherwise be stalled as well.
        m_card.api->on("/ruvurav/checkeosid",
                       [this](const auto&) { return jsonReply(cardReply(m_card.record)); });
        QCOMPARE(
            m_card.api->answerStalled("/ruvurav/checkeosid", jsonReply(cardReply(m_card.record))),
            1);
        QTRY_COMPARE_WITH_TIMEOUT(checks("start").size(), m_startsAtOpen + 1, networkWait);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isCheckInFlight(), networkWait);
        // The QTRY check above stops at the first match. This real wait gives a surplus start the
        // time to arrive, so that the count below can catch it.
        QTest::qWait(100);
        QCOMPARE(checks("start").size(), m_startsAtOpen + 1);
    }

    // The heartbeat was sent for one EOS ID, and the member changes to another before its reply
    // comes. Applying that late reply would put the new member in the game by mistake.
    void heartbeatReplyForALeftEosIdChangesNothing() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        ScriptedHttpServer::Reply hold;
        hold.stall = true;
        m_card.api->reply("/ruvurav/checkeosid", hold);
        m_card.clock.advance(10s);
        QTRY_COMPARE_WITH_TIMEOUT(checks("heartbeat").size(), 1, networkWait);

        screen->onSignedIn("other-eos-id", cardReply(m_card.record));
        Json inGame = m_card.record;
        // Makes the late reply differ from the present state. With the same content, a wrongly
        // applied reply could not be told from an ignored one.
        inGame["IsOnline"] = true;
        m_card.api->answerStalled("/ruvurav/checkeosid", jsonReply(cardReply(inGame)));
        // Waits until the reply has been dealt with; checking earlier would pass simply because
        // nothing had arrived yet.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isCheckInFlight(), networkWait);
        QVERIFY(!screen->playerData()->isOnline);
        QVERIFY(screen->sessionStart().has_value());
    }

    // Follows one member through three beats: into the game, still in the game, and out again. The
    // notice belongs to the change and not to the state, so the second beat must not raise
    // another.
    void heartbeatsFollowThePlayerIntoAndOutOfTheGame() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        QSignalSpy notices(screen.get(), &MyCardScreen::inGameNoticeRequested);

        Json inGame = m_card.record;
        inGame["IsOnline"] = true;
        inGame["MapName"] = "TheIsland_WP";
        // A marker value: if the heartbeat's record replaced the card's, the points would drop
        // from 12500 to 1.
        inGame["ArkShopPoints"] = {{"Points", 1}};
        m_card.record = inGame;
        m_card.clock.advance(10s);
        QTRY_VERIFY_WITH_TIMEOUT(screen->playerData()->isOnline, networkWait);
        // Time in the game does not count towards a claim, so the running session is dropped on
        // entering and set anew on leaving.
        QVERIFY(!screen->sessionStart());
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices[0][0].toString().contains(QString::fromUtf8("เซิร์ฟเวอร์/แมพ: TheIsland")));
        // The old record is kept, marked in the game: its points are not the heartbeat's.
        QCOMPARE(screen->playerData()->arkShopPoints["Points"].get<int>(), 12500);

        // Still in the game: nothing new, the record stays.
        m_card.clock.advance(10s);
        // Two beats in all, one from the step that entered the game and this one. Waiting for the
        // reply as well makes the unchanged points and notice count below meaningful.
        QTRY_COMPARE_WITH_TIMEOUT(checks("heartbeat").size(), 2, networkWait);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isCheckInFlight(), networkWait);
        QCOMPARE(screen->playerData()->arkShopPoints["Points"].get<int>(), 12500);
        QCOMPARE(notices.size(), 1);

        Json back = m_card.record;
        back["IsOnline"] = false;
        // The service starts a new session when the member leaves the game, and the card is
        // expected to have a session start again after this reply.
        back["SessionStartTime"] = isoAgo(m_card.clock, 0).toStdString();
        m_card.record = back;
        m_card.clock.advance(10s);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->playerData()->isOnline, networkWait);
        QTRY_VERIFY_WITH_TIMEOUT(screen->messages()->isVisible(), networkWait);
        QVERIFY(screen->messages()->text().startsWith(QString::fromUtf8("🎉 ออกจากเกมแล้ว!")));
        QVERIFY(screen->sessionStart().has_value());
    }

    // In each row one age stands at 1789 seconds and the other is far past the limit, so the
    // younger one decides. In the first row the session is 2400 seconds old but the cooldown is at
    // 1789; the second row swaps the roles with 1789 and 7200.
    void claimFallsDueWhenBothClocksReach1790Seconds_data() {
        QTest::addColumn<qint64>("sessionAge");
        QTest::addColumn<qint64>("cooldown");
        QTest::newRow("cooldown 29:49, session 40 min") << qint64(2400) << qint64(1789);
        QTest::newRow("session 29:49, cooldown 2 h") << qint64(1789) << qint64(7200);
    }
    // Nothing may be claimed at 1789 seconds, and one second later, at 1790 (29:50), the claim has
    // to go out. Having one clock past the limit is not enough.
    void claimFallsDueWhenBothClocksReach1790Seconds() {
        QFETCH(qint64, sessionAge);
        QFETCH(qint64, cooldown);
        m_card.record["SessionStartTime"] = isoAgo(m_card.clock, sessionAge).toStdString();
        m_card.record["LastClaimTime"] = isoAgo(m_card.clock, cooldown).toStdString();
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        // The reply arrived in no virtual time: the card shows exactly those ages.
        m_card.clock.advance(0ms);
        // Real time for a claim sent too early to reach the server before the count is taken.
        QTest::qWait(50);
        QCOMPARE(claims(), 0);

        // Created just before the claim falls due, so the log line checked at the end comes from
        // this step and not from opening the card.
        LogCapture log;
        m_card.clock.advance(1s);
        QTRY_COMPARE_WITH_TIMEOUT(claims(), 1, networkWait);
        QCOMPARE(m_card.api->requestsTo("/ruvurav/onlinecheck")[0].query().queryItemValue("eosid"),
                 m_card.eosId);
        QTRY_VERIFY_WITH_TIMEOUT(screen->messages()->isVisible(), networkWait);
        QCOMPARE(screen->messages()->text(),
                 QString::fromUtf8("🎉 สะสมแต้มออนไลน์สำเร็จ! คะแนนของคุณถูกเพิ่มแล้ว"));
        // The new points come with a new start.
        QTRY_COMPARE_WITH_TIMEOUT(checks("start").size(), m_startsAtOpen + 1, networkWait);
        QVERIFY(!log.linesStartingWith("🔵 ครบ 30 นาที").isEmpty());
    }

    // Out of sight the card keeps its heartbeats and its claim to the second, while the views'
    // one-second tick rests, and it shows the present at once when it is back.
    void hiddenCardWakesOnlyForItsHeartbeatsAndItsClaim() {
        // With both ages at 1760, the claim is due exactly 30 seconds on: 1760 + 30 = 1790. That
        // leaves room for two heartbeats before it.
        m_card.record["SessionStartTime"] = isoAgo(m_card.clock, 1760).toStdString();
        m_card.record["LastClaimTime"] = isoAgo(m_card.clock, 1760).toStdString();
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        SessionClock session;
        session.setScreen(screen.get());
        QSignalSpy ticks(screen.get(), &MyCardScreen::ticked);
        // Exposure is shared by the whole process. The guard restores it even when a failing check
        // returns early, so later tests do not run with a hidden window.
        const auto show = qScopeGuard([] { WindowExposure::instance().setExposed(true); });
        WindowExposure::instance().setExposed(false);

        // Stops at 29 seconds, one short of the claim. The heartbeats fall at seconds 10 and 20,
        // where second / 10 gives the expected totals 1 and 2.
        for (int second = 1; second < 30; ++second) {
            m_card.clock.advance(1s);
            if (second % 10 == 0)
                QTRY_COMPARE_WITH_TIMEOUT(checks("heartbeat").size(), second / 10, networkWait);
            // A little real time per virtual second lets replies land. A beat that is still
            // unanswered would make the next one skip and spoil the count.
            QTest::qWait(5);
        }
        QCOMPARE(checks("heartbeat").size(), 2);
        QCOMPARE(claims(), 0);
        QCOMPARE(ticks.size(), 0);
        m_card.clock.advance(1s);
        QTRY_COMPARE_WITH_TIMEOUT(claims(), 1, networkWait);
        QTRY_COMPARE_WITH_TIMEOUT(checks("start").size(), m_startsAtOpen + 1, networkWait);
        QCOMPARE(ticks.size(), 0);

        // Some seconds on: the texts have to move on from the last heartbeat's.
        for (int second = 0; second < 3; ++second)
            m_card.clock.advance(1s);
        QCOMPARE(ticks.size(), 0);
        WindowExposure::instance().setExposed(true);
        // Checked without waiting: becoming visible has to send the tick within the call itself,
        // not at the next full second.
        QCOMPARE(ticks.size(), 1);
        const auto texts = [](const SessionClock& clock) {
            return QStringList{clock.sessionText(), clock.gameText(), clock.cardText(),
                               clock.totalText(), clock.nextClaimText()};
        };
        // A clock attached just now has nothing old to show. If the long-attached one gives the
        // same five texts, it has caught up with the time spent hidden.
        SessionClock fresh;
        fresh.setScreen(screen.get());
        QCOMPARE(texts(session), texts(fresh));
        const QString shown = session.sessionText();
        // The one-second tick is running again: one tick came from the return to sight, the second
        // from this advance, and the shown text moves with it.
        m_card.clock.advance(1s);
        QCOMPARE(ticks.size(), 2);
        QVERIFY(session.sessionText() != shown);
    }

    // A reply that brings the claim closer than the hidden card's next planned tick: the claim
    // still comes at its second, not at the next heartbeat.
    void hiddenCardFollowsAClaimThatAReplyBringsCloser() {
        // At first the session is the clock that holds the claim back: 1790 - 1000 leaves 790
        // seconds, so the hidden card's next reason to wake is the heartbeat at second 10.
        m_card.record["SessionStartTime"] = isoAgo(m_card.clock, 1000).toStdString();
        m_card.record["LastClaimTime"] = isoAgo(m_card.clock, 2400).toStdString();
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        const auto show = qScopeGuard([] { WindowExposure::instance().setExposed(true); });
        WindowExposure::instance().setExposed(false);
        for (int second = 1; second < 10; ++second)
            m_card.clock.advance(1s);
        // The service counts the session from earlier now: it is due 4 s from here.
        m_card.record["SessionStartTime"] = isoAgo(m_card.clock, 1786).toStdString();
        // The heartbeat at second 10 brings the older session start, whose age is now 1787
        // seconds. Two seconds later it is 1789 and nothing may be sent; at second 13 it is 1790
        // and the claim goes out, well before the heartbeat of second 20.
        m_card.clock.advance(1s);
        QTRY_COMPARE_WITH_TIMEOUT(checks("heartbeat").size(), 1, networkWait);
        m_card.clock.advance(2s);
        QTest::qWait(20);
        QCOMPARE(claims(), 0);
        m_card.clock.advance(1s);
        QTRY_COMPARE_WITH_TIMEOUT(claims(), 1, networkWait);
    }

    // Without a last claim there is no cooldown to wait for, so the session's age decides alone:
    // 1789 seconds at opening, 1790 after one tick.
    void startWithoutLastClaimTimeClaimsOnceTheSessionIs1790SecondsOld() {
        m_card.record.erase("LastClaimTime");
        m_card.record["SessionStartTime"] = isoAgo(m_card.clock, 1789).toStdString();
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        m_card.clock.advance(1s);
        QTRY_COMPARE_WITH_TIMEOUT(claims(), 1, networkWait);
    }

    // Both ages are past the limit from the outset, so the claim goes out at the first tick. After
    // the refusal nothing is sent for 49 seconds, and the fiftieth brings the second attempt
    // instead of a new one at every tick.
    void refusedClaimIsRetried50SecondsAfterItsMoment() {
        m_card.record["SessionStartTime"] = isoAgo(m_card.clock, 3600).toStdString();
        m_card.record["LastClaimTime"] = isoAgo(m_card.clock, 3600).toStdString();
        // Refused with HTTP status 400. The service's own message has to reach the member behind
        // the card's prefix, in the failure colour.
        m_card.api->reply("/ruvurav/onlinecheck", jsonReply({{"message", "ยังไม่ถึงเวลา"}}, 400));
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        m_card.clock.advance(1s);
        QTRY_COMPARE_WITH_TIMEOUT(claims(), 1, networkWait);
        QTRY_VERIFY_WITH_TIMEOUT(screen->messages()->isVisible(), networkWait);
        QCOMPARE(screen->messages()->text(),
                 QString::fromUtf8("⚠️ การสะสมแต้มขัดข้อง: "
                                   "ยังไม่ถึงเวลา"));
        QCOMPARE(screen->messages()->colour(), TransientMessages::failure);

        m_card.clock.advance(49s);
        QTest::qWait(50);
        QCOMPARE(claims(), 1);
        m_card.clock.advance(1s);
        QTRY_COMPARE_WITH_TIMEOUT(claims(), 2, networkWait);
    }

    // Each row takes away one of the conditions for a claim and leaves the others in place, so a
    // claim that slips through points to the one check that is missing.
    void nothingIsClaimedWhileNothingCounts_data() {
        QTest::addColumn<QString>("condition");
        QTest::newRow("in the game") << "inGame";
        QTest::newRow("no active rank") << "noRank";
        QTest::newRow("realtime link down") << "linkDown";
        QTest::newRow("no device id") << "noDeviceId";
    }
    // Both ages are 7200 seconds, far past 1790, so the clocks cannot be what holds the claim
    // back.
    void nothingIsClaimedWhileNothingCounts() {
        QFETCH(QString, condition);
        m_card.record["SessionStartTime"] = isoAgo(m_card.clock, 7200).toStdString();
        m_card.record["LastClaimTime"] = isoAgo(m_card.clock, 7200).toStdString();
        if (condition == "inGame")
            m_card.record["IsOnline"] = true;
        // The only rank is expired and flagged permanent. The expired flag has to win, or this
        // member would count as having an active rank.
        if (condition == "noRank")
            m_card.record["TimedPermissions"] = Json::array({rank("Alpha", true, true)});
        auto screen = openCard(condition == "noDeviceId" ? failingDeviceInfo
                                                         : MyCardScreen::DeviceInfoSource());
        WAIT_FOR_CARD(*screen);
        // Shows that the row really has its effect: the failing source leaves the screen without a
        // device ID, and the card opens all the same.
        QCOMPARE(screen->deviceId().has_value(), condition != "noDeviceId");
        if (condition == "linkDown") {
            // Done after the card is open, since the row is about losing the link and not about
            // starting without it.
            SocketManager::instance().clearAuthentication();
            QVERIFY(!SocketManager::instance().isConnected());
        }
        // A due claim goes out at the first tick, so three ticks with a short real wait after each
        // are enough to see one that should not be there.
        for (int i = 0; i < 3; ++i) {
            m_card.clock.advance(1s);
            QTest::qWait(20);
        }
        QCOMPARE(claims(), 0);
        QCOMPARE(screen->view(), MyCardScreen::View::Card);
    }

    // Applying an event and showing its notice are separate steps. The state follows events for
    // this member even in the background, while the notice needs the app in the foreground and no
    // other notice open.
    void inGameEventsApplyToThisMemberAndNoticeOnlyInTheForeground() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        QSignalSpy notices(screen.get(), &MyCardScreen::inGameNoticeRequested);
        auto& link = SocketManager::instance();

        link.inGameLoginStream().publish({{"eosId", "someone-else"}, {"message", "x"}});
        VirtualClock::drainEvents();
        QVERIFY(!screen->playerData()->isOnline);

        // With the app in the background the login still changes the record, the map name and the
        // session; the notice alone is left out.
        AppLifecycle::instance().setResumed(false);
        link.inGameLoginStream().publish(
            {{"eosId", m_card.eosId.toStdString()}, {"mapName", "Ragnarok_P"}});
        VirtualClock::drainEvents();
        QVERIFY(screen->playerData()->isOnline);
        QCOMPARE(screen->playerData()->mapName, std::optional<QString>("Ragnarok_P"));
        QVERIFY(!screen->sessionStart());
        QCOMPARE(notices.size(), 0);

        AppLifecycle::instance().setResumed(true);
        // An event without an eosId counts as meant for this member, unlike the one above that
        // names somebody else. Its null message makes the card fall back on its own text.
        link.inGameLoginStream().publish({{"message", nullptr}});
        VirtualClock::drainEvents();
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices[0][0].toString().startsWith(
            QString::fromUtf8("พบการเข้าสู่ระบบเกม\nระบบหยุดสะสมแต้ม")));
        link.inGameLoginStream().publish({{"eosId", m_card.eosId.toStdString()}});
        VirtualClock::drainEvents();
        QCOMPARE(notices.size(), 1); // one notice at a time
        QCOMPARE(screen->openInGameNotice(), notices[0][0].toString());
        // The screen holds the text of the open notice until it is told of the closing. Without
        // this call it would go on suppressing new notices, as the login just before shows.
        screen->inGameNoticeClosed();
        QCOMPARE(screen->openInGameNotice(), QString());
        link.inGameLoginStream().publish({{"eosId", m_card.eosId.toStdString()}});
        VirtualClock::drainEvents();
        QCOMPARE(notices.size(), 2);
    }

    // The logout has two effects with different timing. The message appears and the notice closes
    // at once, while the new start has to wait because a heartbeat is still in flight.
    void gameLogoutDuringAHeartbeatShowsTheMessageAtOnceAndStartsAfterIt() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        auto& link = SocketManager::instance();
        // Puts the member in the game first and opens the notice, so that the logout has something
        // to close.
        link.inGameLoginStream().publish({{"eosId", m_card.eosId.toStdString()}});
        VirtualClock::drainEvents();
        QSignalSpy closes(screen.get(), &MyCardScreen::inGameNoticeCloseRequested);

        ScriptedHttpServer::Reply hold;
        hold.stall = true;
        m_card.api->reply("/ruvurav/checkeosid", hold);
        m_card.clock.advance(10s);
        QTRY_COMPARE_WITH_TIMEOUT(checks("heartbeat").size(), 1, networkWait);

        link.gameLogoutStream().publish(
            {{"eosId", m_card.eosId.toStdString()}, {"message", "ออกจากเกมแล้ว"}});
        QTRY_VERIFY_WITH_TIMEOUT(screen->messages()->isVisible(), networkWait);
        QCOMPARE(screen->messages()->colour(), QString("#047857"));
        QVERIFY(screen->messages()->isFloating());
        QCOMPARE(closes.size(), 1);
        QCOMPARE(checks("start").size(), m_startsAtOpen);

        m_card.api->on("/ruvurav/checkeosid",
                       [this](const auto&) { return jsonReply(cardReply(m_card.record)); });
        // The heartbeat was sent before the logout, so its reply may still say "in the game". The
        // start that runs after it reads m_card.record, where IsOnline is false, and has the last
        // word.
        Json stillInGame = m_card.record;
        stillInGame["IsOnline"] = true;
        m_card.api->answerStalled("/ruvurav/checkeosid", jsonReply(cardReply(stillInGame)));
        QTRY_COMPARE_WITH_TIMEOUT(checks("start").size(), m_startsAtOpen + 1, networkWait);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->playerData()->isOnline, networkWait);
    }

    // The second call comes while the first request is still under way and has to be ignored;
    // otherwise the service would be told twice.
    void stopPressedTwiceEndsOnce() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        screen->endOnlineSession();
        screen->endOnlineSession();
        QTRY_COMPARE_WITH_TIMEOUT(screen->view(), MyCardScreen::View::SignedOut, networkWait);
        QCOMPARE(m_card.api->requestsTo("/ruvurav/updateeosid").size(), 1);
        const Json body = parseJson(m_card.api->requestsTo("/ruvurav/updateeosid")[0].body);
        QCOMPARE(QString::fromStdString(body.at("eosid").get<std::string>()), m_card.eosId);
        // The ID is removed from the stored preferences, so the next launch does not open this
        // card by itself.
        QCOMPARE(runTask(m_card.stores->preferences().readText("EosID")), std::nullopt);
        // Without sign-out the Discord session stays.
        QVERIFY(runTask(AuthSession::loadToken()).has_value());
        QVERIFY(SocketManager::instance().isConnected());
    }

    // The card may close only once the service has confirmed the end. A failed attempt leaves the
    // view and the stored ID as they were, and clears the busy state so that the member can try
    // again.
    void endingWhileTheServiceIsUnreachableKeepsTheCard() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        ScriptedHttpServer::Reply cut = jsonReply({{"code", 200}, {"message", "ok"}});
        // The reply promises code 200, but its body breaks off on the way. An incomplete reply
        // must not be taken for a confirmation.
        cut.cutBody = true;
        m_card.api->reply("/ruvurav/updateeosid", cut);
        screen->endOnlineSession(true);
        QTRY_VERIFY_WITH_TIMEOUT(screen->messages()->isVisible(), networkWait);
        // Just the beginning is compared, because what follows is the HTTP client's own wording of
        // the error.
        QVERIFY(screen->messages()->text().startsWith(
            QString::fromUtf8("ยังปิดเซสชันไม่สำเร็จ กรุณาลองอีกครั้ง: ClientException: ")));
        QCOMPARE(screen->view(), MyCardScreen::View::Card);
        QVERIFY(!screen->isBusy());
        QCOMPARE(runTask(m_card.stores->preferences().readText("EosID")),
                 std::optional(m_card.eosId));

        m_card.api->reply("/ruvurav/updateeosid", jsonReply({{"code", 200}}));
        // The argument asks for a sign-out as well: this time the token is erased and the link
        // goes down, which a plain endOnlineSession() leaves alone.
        screen->endOnlineSession(true);
        QTRY_COMPARE_WITH_TIMEOUT(screen->view(), MyCardScreen::View::SignedOut, networkWait);
        QCOMPARE(runTask(AuthSession::loadToken()), std::nullopt);
        QVERIFY(!SocketManager::instance().isConnected());
    }

    // A reconnection refreshes two things: the list on the open tab and, through a new start, the
    // card itself.
    void reconnectionRefreshesTheOnlineUsersTab() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        m_card.api->reply(
            "/ruvurav/active-sessions",
            jsonReply({{"code", 200}, {"data", Json::array({{{"PlayerName", "A"}}})}}));
        screen->selectTab(1);
        QTRY_COMPARE_WITH_TIMEOUT(screen->activeSessions().size(), 1, networkWait);
        // Selecting the tab has already loaded the list, so the refresh is counted from here.
        const auto before = m_card.api->requestsTo("/ruvurav/active-sessions").size();

        SocketManager::instance().onlineStatusStream().publish(true);
        QTRY_COMPARE_WITH_TIMEOUT(m_card.api->requestsTo("/ruvurav/active-sessions").size(),
                                  before + 1, networkWait);
        QTRY_COMPARE_WITH_TIMEOUT(checks("start").size(), m_startsAtOpen + 1, networkWait);
    }

    void anOutageShowsAndTheServiceTellsTheSessionAfterIt() {
        // Whatever happens below, the next test finds the service running.
        const auto revive = qScopeGuard([this] {
            if (!m_card.service->isRunning())
                m_card.service->restart();
        });
        // 600 seconds are 00:10:00 on the timer, a start that cannot be confused with a fresh
        // session at 00:00:00.
        m_card.record["SessionStartTime"] = isoAgo(m_card.clock, 600).toStdString();
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        ProfileHeaderState header;
        header.setScreen(screen.get());
        SessionClock session;
        session.setScreen(screen.get());
        QCOMPARE(header.statusText(), QString::fromUtf8("ใช้งานได้"));
        QVERIFY(session.isRunning());

        const QString lost = QString::fromUtf8("ขาดการเชื่อมต่อ กำลังเชื่อมต่อใหม่");
        m_card.service->kill();
        // The break is noticed by the real connection and takes real time, so it is waited for
        // without advancing the clock.
        QTRY_VERIFY_WITH_TIMEOUT(!SocketManager::instance().isConnected(), networkWait);
        QTRY_COMPARE_WITH_TIMEOUT(header.statusText(), lost, networkWait);
        QVERIFY(header.statusColor() != ProfileHeaderDisplay::availableColor);
        // What is known stays on the card; the timer stands where the service last counted.
        QCOMPARE(screen->view(), MyCardScreen::View::Card);
        QVERIFY(!session.isRunning());
        const QString held = session.sessionText();
        // Leaves the last digit open, so anything from 00:10:00 to 00:10:09 passes. The exact text
        // is then kept in "held" for the comparisons that follow.
        QVERIFY2(held.startsWith("00:10:0"), qPrintable(held));
        // 90 virtual seconds would span nine heartbeats and 90 timer steps. The status, the timer
        // and the count of starts must all stay where they were.
        for (int second = 0; second < 90; ++second) {
            m_card.clock.advance(1s);
            QTest::qWait(5);
        }
        QCOMPARE(header.statusText(), lost);
        QCOMPARE(session.sessionText(), held);
        QCOMPARE(screen->view(), MyCardScreen::View::Card);
        QCOMPARE(checks("start").size(), m_startsAtOpen);

        // The service is back but has forgotten the session; the start that the reconnection
        // asks for is held, and until it answers the timer still shows only what was known.
        ScriptedHttpServer::Reply hold;
        // Set before the service returns, so that the start caused by the reconnection is caught
        // in any case.
        hold.stall = true;
        m_card.api->reply("/ruvurav/checkeosid", hold);
        QVERIFY2(m_card.service->restart(), qPrintable(m_card.service->errorText()));
        // Reconnecting waits on the virtual clock, so time is advanced in small steps until the
        // link is up, for at most 30 seconds.
        for (int second = 0; second < 30 && !SocketManager::instance().isConnected(); ++second) {
            m_card.clock.advance(1s);
            QTest::qWait(50);
        }
        QVERIFY(SocketManager::instance().isConnected());
        QTRY_COMPARE_WITH_TIMEOUT(header.statusText(), QString::fromUtf8("ใช้งานได้"), networkWait);
        QCOMPARE(header.statusColor(), ProfileHeaderDisplay::availableColor);
        QTRY_COMPARE_WITH_TIMEOUT(checks("start").size(), m_startsAtOpen + 1, networkWait);
        // Being connected again is not enough to run the timer. It stays at the held text until a
        // reply says when the session began.
        QCOMPARE(session.sessionText(), held);
        QVERIFY(!session.isRunning());

        // The timer follows the session start the service reports: its session begins now.
        Json restarted = m_card.record;
        restarted["SessionStartTime"] = isoAgo(m_card.clock, 0).toStdString();
        // Exactly one request is waiting. Heartbeats use this path too, so the result also shows
        // that none was sent beside the held start.
        QCOMPARE(m_card.api->answerStalled("/ruvurav/checkeosid", jsonReply(cardReply(restarted))),
                 1);
        QTRY_VERIFY_WITH_TIMEOUT(session.isRunning(), networkWait);
        QCOMPARE(session.sessionText(), QString("00:00:00"));
        m_card.clock.advance(2s);
        QCOMPARE(session.sessionText(), QString("00:00:02"));
    }

    // A code 401 in the reply body ends the session from the service's side: the stored token is
    // erased and the sign-in view shows the service's own text. The screen reports its own code,
    // 400, and not the 401 it received.
    void refusedTokenReturnsToSignInWithItsMessage() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        m_card.api->reply("/ruvurav/checkeosid",
                          jsonReply({{"code", 401}, {"message", "โทเคนหมดอายุ"}}));
        m_card.clock.advance(10s);
        QTRY_COMPARE_WITH_TIMEOUT(screen->view(), MyCardScreen::View::SignedOut, networkWait);
        QCOMPARE(screen->message(), QString::fromUtf8("โทเคนหมดอายุ"));
        QCOMPARE(screen->code(), 400);
        QCOMPARE(runTask(AuthSession::loadToken()), std::nullopt);
    }

    void aCodeThatWouldWrapTo200IsNoSuccess() {
        // 2^32 + 200: read as a 32-bit int it would come out as 200.
        Json reply = cardReply(m_card.record);
        reply["code"] = 4294967496ULL;
        m_card.api->reply("/ruvurav/checkeosid", jsonReply(reply));
        auto screen = openCard();
        // WAIT_FOR_CARD is left out because the card must not open here. The screen ends with code
        // 500 and stays in the Checking view.
        QTRY_COMPARE_WITH_TIMEOUT(screen->code(), 500, networkWait);
        QCOMPARE(screen->view(), MyCardScreen::View::Checking);
    }

    // The gateway answers with a page that is not JSON. The member sees a general text about the
    // connection, while the log keeps the detail with the HTTP status.
    void unreachableServiceShowsTheStatusPanel() {
        ScriptedHttpServer::Reply html = ScriptedHttpServer::json(502, "<html>Bad gateway</html>");
        m_card.api->reply("/ruvurav/checkeosid", html);
        // Has to exist before the card is opened, since the failing start logs its line during the
        // opening.
        LogCapture log;
        auto screen = openCard();
        QTRY_COMPARE_WITH_TIMEOUT(screen->view(), MyCardScreen::View::Checking, networkWait);
        QTRY_COMPARE_WITH_TIMEOUT(screen->code(), 500, networkWait);
        QCOMPARE(screen->message(),
                 QString::fromUtf8("ไม่สามารถเชื่อมต่อเซิร์ฟเวอร์ได้ (กรุณาเช็กเน็ตหรือติดต่อแอดมิน)"));
        // The link's connection asks for a start of its own, which may fail the same way before
        // or after this point: one line per failed start, each naming the reply.
        const QStringList errors = log.linesStartingWith("Error loading EOS ID info: ");
        QVERIFY(!errors.isEmpty());
        for (const QString& line : errors)
            QCOMPARE(line, QString::fromUtf8("Error loading EOS ID info: Exception: "
                                             "ไม่สามารถอ่านข้อมูลจากเซิร์ฟเวอร์ได้ (HTTP 502)"));
    }

    // A keychain that cannot be read is not the same as a missing token. Treating it as signed out
    // would throw away a session that works again once the keychain answers.
    void aKeychainFailingMidSessionKeepsTheCardUntilItAnswersAgain() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        const QStringList stored = storedSession();
        keychain().setUnavailable(true);

        // Every heartbeat that cannot read the token says why; the card and its session stay.
        for (int beat = 1; beat <= 2; ++beat) {
            const int reads = keychain().readCount();
            m_card.clock.advance(10s);
            // A higher read count proves that this beat tried to get the token. The message alone
            // could be left over from the beat before.
            QTRY_VERIFY_WITH_TIMEOUT(keychain().readCount() > reads, networkWait);
            QTRY_COMPARE_WITH_TIMEOUT(screen->messages()->text(), keyringMessage, networkWait);
            QCOMPARE(screen->messages()->colour(), TransientMessages::failure);
            QCOMPARE(screen->view(), MyCardScreen::View::Card);
        }
        // Without a token no heartbeat may leave the app, so the service has seen none so far.
        QCOMPARE(checks("heartbeat").size(), 0);
        QCOMPARE(screen->eosId(), std::optional(m_card.eosId));
        QCOMPARE(storedSession(), stored);

        keychain().setUnavailable(false);
        m_card.clock.advance(10s);
        QTRY_COMPARE_WITH_TIMEOUT(checks("heartbeat").size(), 1, networkWait);
        // The first heartbeat that gets through takes the keychain message away without the member
        // doing anything.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->messages()->isVisible(), networkWait);
        // The service has the heartbeat before the card has its reply: the next beat waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isCheckInFlight(), networkWait);
        m_card.clock.advance(10s);
        QTRY_COMPARE_WITH_TIMEOUT(checks("heartbeat").size(), 2, networkWait);
        QCOMPARE(screen->view(), MyCardScreen::View::Card);
        QCOMPARE(storedSession(), stored);
    }

    // The preference file turns into a folder of that name, which no user can read as a file,
    // root neither: the card names the file's folder, not the keyring, and keeps the session.
    void aPreferenceFileThatCannotBeReadIsNamedOverTheCard() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        const QString file = m_card.stores->preferences().filePath();
        QVERIFY(QFile::rename(file, file + ".aside"));
        QVERIFY(QDir().mkdir(file));
        // The folder has to go first, because the original file needs its name back. The guard
        // runs on a failed check too, so the preferences are in place again before cleanup().
        const auto putBack = qScopeGuard([&] {
            QDir().rmdir(file);
            QFile::rename(file + ".aside", file);
        });

        m_card.clock.advance(10s);
        QTRY_COMPARE_WITH_TIMEOUT(screen->messages()->text(),
                                  QString::fromUtf8("อ่านหรือบันทึกการตั้งค่าไม่ได้: โฟลเดอร์ ") +
                                      QFileInfo(file).absolutePath() +
                                      QString::fromUtf8(" เต็มหรือไม่มีสิทธิ์เข้าถึง "
                                                        "กรุณาเพิ่มพื้นที่ว่างหรือแก้สิทธิ์ของโฟลเดอร์แล้วลองใหม่"),
                                  networkWait);
        QCOMPARE(screen->messages()->colour(), TransientMessages::failure);
        QCOMPARE(screen->view(), MyCardScreen::View::Card);
        QCOMPARE(screen->eosId(), std::optional(m_card.eosId));
        QCOMPARE(checks("heartbeat").size(), 0);
        // The failure concerns the preferences, so the token in the keychain must not be erased
        // along with it.
        QVERIFY(keychain().secrets().contains(StoredKeys::sessionToken));
    }

    void aLockedKeychainAtStartKeepsTheSessionAndTheCardOpensOnceItAnswers() {
        // Stores the session by hand instead of calling openCard(), because the keychain has to be
        // locked before the screen exists and makes its first read.
        m_card.storeSession(QString::fromUtf8("สมชาย"));
        const QStringList stored = storedSession();
        keychain().setUnavailable(true);
        auto screen = std::make_unique<MyCardScreen>(SocketManager::instance());
        QTRY_COMPARE_WITH_TIMEOUT(screen->message(), keyringMessage, networkWait);
        // The signed-out view is shown for want of a token, but nothing stored is removed; the
        // comparison of snapshots below depends on that.
        QCOMPARE(screen->view(), MyCardScreen::View::SignedOut);

        // Read again on the heartbeat's beat, not at every tick.
        const int reads = keychain().readCount();
        // Ten ticks pass and the count rises by exactly one, so a locked keychain is not asked
        // again every second.
        m_card.clock.advance(10s);
        QTRY_COMPARE_WITH_TIMEOUT(keychain().readCount(), reads + 1, networkWait);
        VirtualClock::drainEvents();
        QCOMPARE(screen->view(), MyCardScreen::View::SignedOut);
        QCOMPARE(screen->message(), keyringMessage);
        QCOMPARE(storedSession(), stored);

        keychain().setUnavailable(false);
        m_card.clock.advance(10s);
        // The card opens with the stored session at the next beat, without a new sign-in.
        WAIT_FOR_CARD(*screen);
        QCOMPARE(screen->eosId(), std::optional(m_card.eosId));
        QVERIFY(screen->message() != keyringMessage);
        QCOMPARE(storedSession(), stored);
    }

    // A claim that is due would be tried at every tick. After one failed keychain read it has to
    // hold back until a heartbeat has shown that the token can be read again.
    void aDueClaimWaitsForTheHeartbeatWhileTheKeychainCannotBeRead() {
        m_card.record["SessionStartTime"] = isoAgo(m_card.clock, 3600).toStdString();
        m_card.record["LastClaimTime"] = isoAgo(m_card.clock, 3600).toStdString();
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        keychain().setUnavailable(true);
        const int reads = keychain().readCount();
        for (int tick = 1; tick <= 9; ++tick) {
            m_card.clock.advance(1s);
            QTest::qWait(10);
        }
        // The first attempt found the keychain locked; the next ones wait for the heartbeat.
        QCOMPARE(keychain().readCount(), reads + 1);
        QCOMPARE(claims(), 0);

        keychain().setUnavailable(false);
        // The tenth second brings the heartbeat, which now succeeds. The tick after its reply then
        // sends the claim that has been due since the start.
        m_card.clock.advance(1s);
        QTRY_COMPARE_WITH_TIMEOUT(checks("heartbeat").size(), 1, networkWait);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isCheckInFlight(), networkWait);
        m_card.clock.advance(1s);
        QTRY_COMPARE_WITH_TIMEOUT(claims(), 1, networkWait);
    }

    // The service cannot be told without the token: the card stays, as when it is unreachable.
    void endingWhileTheKeychainIsLockedKeepsTheCardAndSaysWhy() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        const QStringList stored = storedSession();
        keychain().setUnavailable(true);
        screen->endOnlineSession(true);
        QTRY_VERIFY_WITH_TIMEOUT(screen->messages()->isVisible(), networkWait);
        // The usual prefix for a failed ending with the keyring text as its reason, so the member
        // learns that the computer's keychain and not the service is the obstacle.
        QCOMPARE(screen->messages()->text(),
                 QString::fromUtf8("ยังปิดเซสชันไม่สำเร็จ กรุณาลองอีกครั้ง: ") + keyringMessage);
        QCOMPARE(screen->view(), MyCardScreen::View::Card);
        // The failed attempt must release the busy state, or the second call below would be
        // ignored.
        QVERIFY(!screen->isBusy());
        QCOMPARE(storedSession(), stored);

        keychain().setUnavailable(false);
        screen->endOnlineSession(true);
        QTRY_COMPARE_WITH_TIMEOUT(screen->view(), MyCardScreen::View::SignedOut, networkWait);
        QCOMPARE(runTask(AuthSession::loadToken()), std::nullopt);
    }

    void aSignInTheKeychainCouldNotKeepGoesOnAndSaysItIsNotRemembered() {
        // The token is held in memory as well as in the store, so the guard clears the session
        // explicitly. The keychain is made available first so that clear() can reach it.
        const auto signOut = qScopeGuard([this] {
            keychain().setUnavailable(false);
            runTask(AuthSession::clear());
        });
        auto screen = std::make_unique<MyCardScreen>(SocketManager::instance());
        QTRY_COMPARE_WITH_TIMEOUT(screen->view(), MyCardScreen::View::SignedOut, networkWait);
        // The sign-in card's steps, with a keychain that takes nothing.
        keychain().setUnavailable(true);
        const QString token = m_card.service->issueToken(ReferenceService::somchaiDiscordId);
        // The order matters: the token is saved, the link is authenticated with it, the EOS ID is
        // stored, and only then is the screen told. From onSignedIn() on it relies on all three.
        runTask(AuthSession::save(token, {{"username", "somchai"}}, true));
        runTask(SocketManager::instance().connectAuthenticated(token));
        runTask(EosService::saveEosId(m_card.eosId));
        screen->onSignedIn(m_card.eosId, cardReply(m_card.record));

        QCOMPARE(screen->view(), MyCardScreen::View::Card);
        QCOMPARE(screen->messages()->text(), notRememberedMessage);
        // The session goes on with the token held in memory.
        m_card.clock.advance(10s);
        QTRY_COMPARE_WITH_TIMEOUT(checks("heartbeat").size(), 1, networkWait);
        // The heartbeat carries the very token that could not be stored, while the empty keychain
        // below shows that it did not come from there.
        QCOMPARE(
            m_card.api->requestsTo("/ruvurav/checkeosid").last().headers.value("authorization"),
            "Bearer " + token.toUtf8());
        QVERIFY(keychain().secrets().isEmpty());
    }

    void updateGateFollowsVersionEvents() {
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        auto& versions = SocketManager::instance().versionUpdateStream();
        // "fresh" sets needsUpdate and hasNewVersion together, so the cases differ in three
        // things: whether the update is forced, whether there is one, and the latest version.
        const auto event = [](bool forced, bool fresh, const char* last) {
            return Json{{"needsUpdate", fresh},
                        {"isForceUpdate", forced},
                        {"hasNewVersion", fresh},
                        {"minVersion", "3.1.1.0"},
                        {"lastVersion", last},
                        {"downloadUrl", "https://dl.example/app.zip"},
                        {"downloadUrlMsix", "https://dl.example/app.msix"},
                        {"downloadUrlApk", nullptr}};
        };

        versions.publish(event(false, true, "3.2.0.0"));
        VirtualClock::drainEvents();
        QCOMPARE(screen->view(), MyCardScreen::View::Update);
        // The Linux app opens the plain download, not the Windows package.
        QCOMPARE(screen->updateTarget(), std::optional<QString>("https://dl.example/app.zip"));
        // Skipping leads back to the card with code 200 and leaves no banner behind for the
        // version just declined.
        screen->skipUpdate();
        QCOMPARE(screen->view(), MyCardScreen::View::Card);
        QCOMPARE(screen->code(), 200);
        QVERIFY(!screen->isRecommendedBannerShown());

        versions.publish(event(false, true, "3.2.0.0"));
        VirtualClock::drainEvents();
        QCOMPARE(screen->view(), MyCardScreen::View::Card);

        versions.publish(event(false, true, "3.3.0.0"));
        VirtualClock::drainEvents();
        QCOMPARE(screen->view(), MyCardScreen::View::Update);

        // The same version that was only recommended a moment ago now becomes mandatory, and the
        // message names minVersion, the lowest one still supported.
        versions.publish(event(true, true, "3.3.0.0"));
        VirtualClock::drainEvents();
        QVERIFY(screen->isForceUpdate());
        QCOMPARE(screen->message(),
                 QString::fromUtf8("เวอร์ชันของคุณเก่ากว่าเวอร์ชันขั้นต่ำที่ระบบรองรับ (v3.1.1.0) "
                                   "กรุณาอัปเดตแอปพลิเคชันเป็นเวอร์ชันล่าสุดเพื่อเข้าใช้งานต่อ"));
        // Forced: no heartbeat and no claim.
        const auto heartbeats = checks("heartbeat").size();
        // Ten seconds would normally bring a heartbeat; the real wait after it gives one the time
        // to show up in the count.
        m_card.clock.advance(10s);
        QTest::qWait(100);
        QCOMPARE(checks("heartbeat").size(), heartbeats);

        versions.publish(event(false, false, "3.3.0.0"));
        VirtualClock::drainEvents();
        QVERIFY(!screen->isForceUpdate());
        QCOMPARE(screen->view(), MyCardScreen::View::Update); // stays until skipped
        screen->skipUpdate();
        QCOMPARE(screen->view(), MyCardScreen::View::Card);
    }

    // An empty message marks the row whose link is opened. The other two name the text to expect:
    // one for a link that is not https, one for no link at all.
    void downloadOpensOnlyHttpsLinks_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("message");
        QTest::newRow("https") << "https://dl.example/app.msix" << QString();
        QTest::newRow("plain http")
            << "http://dl.example/app.msix"
            << QString::fromUtf8("ไม่สามารถเปิดลิงก์ดาวน์โหลดได้: Bad state: ลิงก์ดาวน์โหลดไม่ปลอดภัย");
        QTest::newRow("missing") << "" << QString::fromUtf8("ไม่พบลิงก์ดาวน์โหลดสำหรับเวอร์ชันนี้");
    }
    // Both ways to a download are tried with the same link, the update view's and the banner's, so
    // the https rule has to hold for each.
    void downloadOpensOnlyHttpsLinks() {
        QFETCH(QString, link);
        QFETCH(QString, message);
        // The launcher is shared by all tests and rows, so links opened earlier have to be removed
        // before the list is compared.
        m_launcher.opened.clear();
        auto screen = openCard();
        screen->downloadUpdate(link);
        VirtualClock::drainEvents();
        QCOMPARE(screen->messages()->text(), message);
        QCOMPARE(m_launcher.opened, message.isEmpty() ? QStringList{link} : QStringList{});

        screen->openBannerUpdate(link);
        VirtualClock::drainEvents();
        // The https link has been opened once by each of the two calls, which makes two; a refused
        // link has never reached the launcher.
        QCOMPARE(m_launcher.opened.size(), message.isEmpty() ? 2 : 0);
    }

    void oneMembersWholeRoadAgainstTheReferenceService() {
        // Points the app at the reference service's settings before the screen is created, so the
        // replies in this test come from that service and not from the scripted API.
        DotEnv::instance().loadText(m_card.service->dotEnv());
        auto screen = openCard();
        WAIT_FOR_CARD(*screen);
        // Taken before the claim, since the service decides the balance; the test can then check
        // the gain instead of a fixed total.
        const qint64 points = screen->playerData()->arkShopPoints["Points"].get<qint64>();
        QVERIFY(screen->sessionStart().has_value());

        // The service moves the session half an hour back and asks for a new start at the next
        // heartbeat; the claim then falls due on both sides.
        m_card.service->admin("/sessions/shift",
                              {{"eosId", m_card.eosId.toStdString()}, {"seconds", 1800}});
        const QString claimed = QString::fromUtf8("🎉 สะสมแต้มออนไลน์สำเร็จ! คะแนนของคุณถูกเพิ่มแล้ว");
        // The shift becomes known at a heartbeat, so up to ten seconds pass before the claim can
        // follow. The loop ends as soon as the success message is there and gives up after 30
        // virtual seconds.
        for (int second = 0; second < 30 && screen->messages()->text() != claimed; ++second) {
            m_card.clock.advance(1s);
            QTest::qWait(50);
        }
        QCOMPARE(screen->messages()->text(),
                 QString::fromUtf8("🎉 สะสมแต้มออนไลน์สำเร็จ! คะแนนของคุณถูกเพิ่มแล้ว"));
        // The new total arrives with the start that follows the claim, later than the message, so
        // it is waited for separately.
        QTRY_COMPARE_WITH_TIMEOUT(screen->playerData()->arkShopPoints["Points"].get<qint64>(),
                                  points + screen->playerData()->effectivePointsPerClaim(),
                                  networkWait);

        m_card.service->admin("/game/enter",
                              {{"eosId", m_card.eosId.toStdString()}, {"mapName", "TheIsland_WP"}});
        // The clock is not advanced here, so no heartbeat is due: entering and leaving the game
        // reach the card over the realtime link.
        QTRY_VERIFY_WITH_TIMEOUT(screen->playerData()->isOnline, networkWait);
        QVERIFY(!screen->sessionStart());
        QCOMPARE(screen->playerData()->mapName, std::optional<QString>("TheIsland_WP"));

        m_card.service->admin("/game/leave", {{"eosId", m_card.eosId.toStdString()}});
        QTRY_VERIFY_WITH_TIMEOUT(!screen->playerData()->isOnline, networkWait);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sessionStart().has_value(), networkWait);

        screen->endOnlineSession();
        QTRY_COMPARE_WITH_TIMEOUT(screen->view(), MyCardScreen::View::SignedOut, networkWait);
        QVERIFY(screen->messages()->text() != QString::fromUtf8("ยังปิดเซสชันไม่สำเร็จ"));
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(MyCardScreenTest)
#include "my_card_screen_test.moc"
