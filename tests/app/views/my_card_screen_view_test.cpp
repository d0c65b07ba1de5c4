/*
 * Drives the card screen through its QML root view in an offscreen window and checks what a member
 * sees against what the controllers report. Each test puts sessions and IDs into per-test stores,
 * builds the controllers and then the view, and acts through clicks, keys or events published on
 * the socket manager's streams. The reference service, the virtual clock and the socket manager
 * are shared by the whole run, while stores and recorded links and exit codes start fresh for each
 * test row. Stored data has to be in place before the controllers are made, because what they find
 * there decides whether the sign-in card or the full card comes up.
 */
#include "card/my_card_screen.h"
#include "offscreen_view.h"
#include "platform/app_lifecycle.h"
#include "platform/dotenv.h"
#include "platform/url_launcher.h"
#include "services/eos_service.h"
#include "services/socket_manager.h"
#include "session/auth_session.h"
#include "shell/my_app.h"
#include "support/fake_window_manager.h"
#include "support/reference_service.h"
#include "support/run_task.h"
#include "support/test_stores.h"
#include "support/virtual_clock.h"
#include "views/sign_in/discord_login_card_slot.h"

#include <QColor>
#include <QScopeGuard>
#include <QTest>

namespace {
// Milliseconds, as the QTRY macros take them. They poll until the condition holds, so a quick
// answer doesn't cost the full five seconds.
constexpr int networkWait = 5000;

// Records each link and reports success, so no browser opens and a test can compare exactly which
// links were asked for. A QCoro task runs eagerly up to its first suspension, and this one has
// none, so the link is in the list as soon as launch returns.
class FakeLauncher : public UrlLauncher {
public:
    QCoro::Task<bool> launch(const QUrl& url) override {
        opened << url.toString();
        co_return true;
    }
    QStringList opened;
};

// The source directory is joined to the path at compile time, so the logo is found whatever
// directory the test is started from.
QUrl logo() {
    return QUrl::fromLocalFile(QStringLiteral(VELMORA_SOURCE_DIR "/assets/logo.png"));
}

// The update is always announced as needed and available; only the force flag and the link vary.
// The link is turned into a JSON string, so it must not be null.
Json versionEvent(bool forced, const char* link) {
    return {{"needsUpdate", true},       {"isForceUpdate", forced},  {"hasNewVersion", true},
            {"minVersion", "3.1.1.0"},   {"lastVersion", "9.0.0.0"}, {"downloadUrl", link},
            {"downloadUrlMsix", nullptr}};
}
} // namespace

// The whole screen, offscreen, as the entry puts it in place: the root view
// over the real card screen controller, which talks to the reference service.
class MyCardScreenViewTest : public QObject {
    Q_OBJECT

    // One clock for the whole run: the process-wide realtime link takes its
    // timers from it.
    VirtualClock m_clock{QDateTime::currentMSecsSinceEpoch() * 1000};
    // Made once in initTestCase and kept for all tests, unlike the stores below, which are
    // replaced before each row.
    std::unique_ptr<ReferenceService> m_service;
    std::unique_ptr<TestStores> m_stores;
    FakeLauncher m_launcher;
    FakeWindowManager m_windowManager;
    // Filled by the exit callback that makeControllers hands to the root. A list rather than a
    // single value, so a test also notices a second exit.
    QList<int> m_exitCodes;

    const QString m_eosId = ReferenceService::somchaiEosId;

    // The root, the card screen and the view that shows them; the view goes
    // first.
    struct Screen {
        std::unique_ptr<MyApp> app;
        std::unique_ptr<MyCardScreen> controller;
        // Declared last because members are destroyed in reverse order. The QML holds plain
        // pointers to app and controller, so both must still exist while the view is torn down.
        std::unique_ptr<OffscreenView> view;
    };

    // `sessionStoreNotice`: what the start-up found, as the entry hands it to the root.
    Screen makeControllers(const QString& sessionStoreNotice = {}) {
        Screen screen;
        // The first callback notes the exit code instead of ending the process, so a test can go
        // on after the quit button. The second one does nothing.
        screen.app = std::make_unique<MyApp>(
            m_windowManager, SocketManager::instance(),
            ProcessExit{[this](int code) { m_exitCodes << code; }, [](auto, int) {}},
            sessionStoreNotice);
        screen.controller = std::make_unique<MyCardScreen>(SocketManager::instance());
        return screen;
    }
    // Kept apart from makeControllers so that a test can let the controllers run for a while
    // before any view exists. The view receives bare pointers and the Screen keeps the ownership,
    // so both controllers must be set before this call.
    static void showRootView(Screen& screen) {
        screen.view = std::make_unique<OffscreenView>(
            "App/RootView.qml",
            QVariantMap{{"app", QVariant::fromValue<QObject*>(screen.app.get())},
                        {"screen", QVariant::fromValue<QObject*>(screen.controller.get())},
                        {"logoSource", logo()}});
    }
    // Returns without waiting for the screen to settle, which is why callers poll with QTRY for
    // what appears later.
    Screen openScreen(const QString& sessionStoreNotice = {}) {
        Screen screen = makeControllers(sessionStoreNotice);
        showRootView(screen);
        return screen;
    }

    // Stores a session without saving an EOS ID through EosService. On its own this leads to the
    // sign-in card with its start button; openCard adds the saved ID and player name, and then the
    // card starts without a click.
    void storeSession() {
        runTask(AuthSession::save(m_service->issueToken(ReferenceService::somchaiDiscordId),
                                  {{"id", ReferenceService::somchaiDiscordId.toStdString()},
                                   {"username", "somchai"},
                                   {"eos_id", m_eosId.toStdString()}},
                                  true));
    }

    // Signed in with a stored EOS ID: the screen starts the card by itself.
    void openCard(Screen& screen) {
        storeSession();
        runTask(EosService::saveEosId(m_eosId));
        runTask(EosService::savePlayerName(QStringLiteral("somchai")));
        // The Screen passed in has to be empty. Move assignment replaces the members in
        // declaration order, app first, so a view already open would lose its controllers while
        // still alive.
        screen = openScreen();
        // A failing QTRY macro returns from this helper only, not from the test that called it.
        // Callers therefore ask QTest::currentTestFailed() before they go on.
        QTRY_VERIFY_WITH_TIMEOUT(isShown(screen, "fullCard"), networkWait);
    }

    // An item that doesn't exist counts as not shown, so a negated check accepts both a hidden
    // item and one that was never created. Visibility in Qt Quick includes the parents: an item
    // inside a hidden parent is not shown either.
    static bool isShown(const Screen& screen, const char* objectName) {
        const QQuickItem* item = screen.view->item(objectName);
        return item && item->isVisible();
    }

    // The version badge appears 150 ms after the screen and fades in over 450 ms.
    void showBadge(const Screen& screen) {
        // Visible here doesn't mean opaque: the item can pass this check while it is still fully
        // transparent, hence the two steps that follow.
        QTRY_VERIFY(screen.view->item("appVersionBadge")->isVisible());
        // The delay runs on the virtual clock and is skipped by advancing it. The fade runs in
        // real time, so the test waits 600 ms, which leaves 150 ms to spare after the 450 ms fade.
        m_clock.advance(std::chrono::milliseconds(150));
        QTest::qWait(600);
    }

    // The in-game notice once it is open; the view makes it with the first notice.
    static QObject* openNotice(const Screen& screen) {
        // Null both before the dialog has been made and while it is closed, so polling this one
        // function covers creation and opening together.
        auto* notice = screen.view->root()->findChild<QObject*>("inGameNoticeDialog");
        return notice && notice->property("opened").toBool() ? notice : nullptr;
    }

    // Null when there is no slot in the view or the slot holds no card. The pointer is borrowed
    // and may dangle once the screen replaces the card.
    static DiscordLoginCardController* signInController(const Screen& screen) {
        const auto* slot = screen.view->root()->findChild<DiscordLoginCardSlot*>();
        return slot ? slot->card() : nullptr;
    }

private slots:
    // Runs once before all tests. If the service doesn't start, the check fails here and Qt Test
    // skips every test function, showing the service's own error text.
    void initTestCase() {
        m_service = std::make_unique<ReferenceService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorText()));
        UrlLauncher::setInstance(&m_launcher);
    }

    // Runs before every data row, not just every test function. New stores mean that no session or
    // EOS ID from an earlier row can sign the next one in.
    void init() {
        m_stores = std::make_unique<TestStores>();
        DotEnv::instance().loadText(m_service->dotEnv());
        AppLifecycle::instance().setResumed(true);
        m_launcher.opened.clear();
        m_exitCodes.clear();
    }

    // Runs after the test function has returned, so its local Screen is already gone. The socket
    // manager outlives the tests and must drop its sign-in here. Events still queued are delivered
    // before the stores are released, as their handlers may yet use them.
    void cleanup() {
        SocketManager::instance().clearAuthentication();
        VirtualClock::drainEvents();
        m_stores.reset();
    }

    // Nothing is stored, so the controller has to be in its signed-out state straight after
    // construction, which is checked without polling. Only the QML items are given time to appear.
    void signedOutTheSignInCardSitsOnTheBackdrop() {
        Screen screen = openScreen();
        QVERIFY(screen.view->root());
        QCOMPARE(screen.controller->view(), MyCardScreen::View::SignedOut);
        QTRY_VERIFY(isShown(screen, "discordLoginCard"));
        QVERIFY(isShown(screen, "cardScreenBackdrop"));
        QVERIFY(isShown(screen, "appVersionBadge"));
        QVERIFY(!isShown(screen, "versionUpdateScreen"));
        QVERIFY(!isShown(screen, "fullCard"));
        QVERIFY(!isShown(screen, "eosIdStatusPanel"));
        QCOMPARE(screen.view->item("mainButton")->property("text").toString(),
                 QString("เข้าสู่ระบบด้วย Discord"));
        QVERIFY(screen.view->fitsInWindow("discordLoginCard"));
        showBadge(screen);
        QVERIFY(screen.view->item("versionLabel")->property("text").toString().startsWith("v"));
        screen.view->screenshot("card_screen_signed_out");
    }

    // The badge is reached with Tab and opens the about view on a click, Return or Space; the
    // view names each component with its licence and source and closes on Escape or its button.
    void theVersionBadgeOpensTheAboutView_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("Return") << "Return";
        QTest::newRow("Space") << "Space";
    }
    void theVersionBadgeOpensTheAboutView() {
        QFETCH(QString, how);
        Screen screen = openScreen();
        showBadge(screen);
        QQuickItem* badge = screen.view->item("appVersionBadge");
        // Stops at the first press that brings the focus to the badge. The limit of 30 turns a
        // badge outside the tab order into a failure instead of an endless loop.
        for (int tab = 0; tab < 30 && !badge->hasActiveFocus(); ++tab)
            QTest::keyClick(&screen.view->window(), Qt::Key_Tab);
        QVERIFY2(badge->hasActiveFocus(), "Tab never reaches the version badge");

        if (how == u"click")
            QVERIFY(screen.view->click("appVersionBadge"));
        else
            QTest::keyClick(&screen.view->window(),
                            how == u"Space" ? Qt::Key_Space : Qt::Key_Return);
        // The sheet may not exist until the badge is activated, so its creation is awaited first
        // and its opening afterwards. The macro yields no value, hence the second lookup.
        QTRY_VERIFY(screen.view->root()->findChild<QObject*>("aboutSheet"));
        QObject* about = screen.view->root()->findChild<QObject*>("aboutSheet");
        QTRY_VERIFY(about->property("opened").toBool());

        QCOMPARE(screen.view->item("aboutTitle")->property("text").toString(),
                 QString("เกี่ยวกับ Velmora"));
        const QString versionLine = screen.view->item("aboutVersion")->property("text").toString();
        // Compared with the badge's own version property rather than a fixed number, so a new
        // release needs no change here while the two places still have to agree.
        QVERIFY2(versionLine.contains(badge->property("version").toString()) &&
                     versionLine.contains(QString("© 2026 Velmora")),
                 qPrintable(versionLine));
        const QVariantList components =
            screen.view->item("aboutComponents")->property("model").toList();
        QStringList names;
        for (const QVariant& component : components) {
            const QVariantMap entry = component.toMap();
            names << entry.value("name").toString();
            QVERIFY(!entry.value("license").toString().isEmpty());
            QVERIFY(entry.value("source").toString().startsWith("https://"));
        }
        // The whole list is compared, order included. Adding, removing or reordering a component
        // in the about view means changing this list too.
        QCOMPARE(names, QStringList({"Qt", "QtKeychain", "QCoro", "nlohmann/json",
                                     "Noto Sans Symbols, Symbols 2 and Math"}));
        QVERIFY(screen.view->item("aboutLicenceTexts")
                    ->property("text")
                    .toString()
                    .contains("/usr/share/doc/velmora/copyright"));
        QTest::qWait(300); // the dialog's entrance
        QVERIFY(screen.view->fitsInWindow("aboutClose"));
        if (how == u"click")
            screen.view->screenshot("card_screen_about");

        // The two ways of closing are spread over the rows: the Space row uses the button, the
        // click and Return rows use Escape.
        if (how == u"Space") {
            QVERIFY(screen.view->click("aboutClose"));
        } else {
            QTest::keyClick(&screen.view->window(), Qt::Key_Escape);
        }
        // Reads the pointer taken while the sheet was open, so the sheet must be hidden on closing
        // and not destroyed.
        QTRY_VERIFY(!about->property("visible").toBool());
        // The focus is back on the badge, so that the keyboard goes on from there.
        QTRY_VERIFY(badge->hasActiveFocus());
    }

    void theSignInCardHandsOverAndTheCardShows() {
        // No EOS ID is saved through EosService, so the screen stays on the sign-in card and the
        // hand-over happens only on the click below.
        storeSession();
        Screen screen = openScreen();
        QTRY_COMPARE(screen.view->item("mainButton")->property("text").toString(),
                     QString("เริ่มออนไลน์"));
        // Guarded: the fresh card may be made where the first one's memory was.
        const QPointer<DiscordLoginCardController> first = signInController(screen);
        QVERIFY(first);

        QVERIFY(screen.view->click("mainButton"));
        QTRY_VERIFY_WITH_TIMEOUT(isShown(screen, "fullCard"), networkWait);
        QCOMPARE(screen.controller->view(), MyCardScreen::View::Card);
        QCOMPARE(screen.controller->eosId(), std::optional<QString>(m_eosId));
        QVERIFY(!isShown(screen, "discordLoginCard"));
        QVERIFY(screen.view->item("eosIdLine")->property("text").toString().contains(m_eosId));
        QVERIFY(screen.view->fitsInWindow("fullCard"));
        // The service sent the online count when the link connected, before the card was there.
        QTRY_VERIFY(isShown(screen, "onlineStatCardValue"));
        QVERIFY(!isShown(screen, "onlineStatCardSpinner"));
        showBadge(screen);
        screen.view->screenshot("card_screen_full_card");
        // The version badge keeps its corner clear of the stop button.
        const auto sceneRect = [&](const char* name) {
            // Both items are mapped to scene coordinates because they may have different parents.
            // QRectF::intersects needs a real overlap, so rectangles that merely share an edge
            // pass.
            QQuickItem* item = screen.view->item(name);
            return QRectF(item->mapToScene(QPointF(0, 0)), item->size());
        };
        QVERIFY(!sceneRect("appVersionBadge").intersects(sceneRect("stopOnlineButton")));

        // Stopping brings a fresh sign-in card that shows why the card went.
        QVERIFY(screen.view->click("stopOnlineButton"));
        QTRY_VERIFY_WITH_TIMEOUT(isShown(screen, "discordLoginCard"), networkWait);
        QTRY_VERIFY(first.isNull() && signInController(screen));
        QCOMPARE(signInController(screen)->statusText(), screen.controller->message());
    }

    // The device's clock is two hours fast: the sign-in card's start goes through the screen's
    // client, so the card the hand-over shows already runs on the service's clock.
    void theHandOverBringsTheServicesClock() {
        const qint64 realNow = QDateTime::currentMSecsSinceEpoch();
        // Two hours are 7,200,000 ms, and the factor 1000 turns the sum into the microseconds the
        // clock takes.
        m_clock.setWallMicroseconds((realNow + 2 * 3'600'000) * 1000);
        // The clock is shared with the later tests, so it must be set right even when a failed
        // check returns early. Being declared before the screen, the guard runs only after the
        // screen has been destroyed.
        const auto rightAgain = qScopeGuard(
            [this] { m_clock.setWallMicroseconds(QDateTime::currentMSecsSinceEpoch() * 1000); });
        storeSession();
        Screen screen = openScreen();
        QTRY_COMPARE(screen.view->item("mainButton")->property("text").toString(),
                     QString("เริ่มออนไลน์"));
        QVERIFY(screen.view->click("mainButton"));
        QTRY_VERIFY_WITH_TIMEOUT(isShown(screen, "fullCard"), networkWait);

        // The reference service's clock is the real one.
        const qint64 serviceNow = screen.controller->serviceClock().nowMilliseconds();
        // If the device's clock were used, the difference would be about 7,200,000 ms, far beyond
        // the 60,000 allowed. The minute of slack covers the time the test itself takes.
        QVERIFY2(std::abs(serviceNow - QDateTime::currentMSecsSinceEpoch()) < 60'000,
                 qPrintable(QDateTime::fromMSecsSinceEpoch(serviceNow).toString(Qt::ISODate)));
        const QString timer = screen.view->item("sessionTimerText")->property("text").toString();
        // Read as hours and minutes, this prefix accepts anything under ten minutes. Two hours
        // wrongly counted in would start with 02 instead.
        QVERIFY2(timer.startsWith("00:0"), qPrintable(timer));
    }

    // The keychain was locked at start and is unlocked later: the member need not sign in again.
    void theSignInCardTakesUpTheStoredSessionOnceTheKeychainAnswers() {
        const QString keyringMessage =
            QString::fromUtf8("ไม่สามารถเข้าถึงที่เก็บรหัสผ่านของระบบได้ กรุณาตรวจสอบ Keyring แล้วลองใหม่");
        storeSession();
        // The session is saved first, while the store still answers; from here on it is there but
        // can't be read.
        m_stores->credentials().setUnavailable(true);
        Screen screen = openScreen(keyringMessage);
        QTRY_VERIFY(signInController(screen));
        // The same card is followed to the end of the test. It has to move from the notice to the
        // ready state in place, without being replaced.
        DiscordLoginCardController* card = signInController(screen);
        QTRY_COMPARE(card->statusText(), keyringMessage);
        QVERIFY(!card->hasUser());
        QCOMPARE(screen.view->item("mainButton")->property("text").toString(),
                 QString("เข้าสู่ระบบด้วย Discord"));

        m_stores->credentials().setUnavailable(false);
        // Ten seconds pass on the virtual clock without a real wait. The poll that follows runs in
        // real time and gives the card time to read the session and update its button.
        m_clock.advance(std::chrono::seconds(10));
        QTRY_COMPARE_WITH_TIMEOUT(screen.view->item("mainButton")->property("text").toString(),
                                  QString("เริ่มออนไลน์"), networkWait);
        QCOMPARE(card->readyText(), QString("พร้อมออนไลน์: somchai"));
        // The notice must vanish once the session is found, both as text and as a shown status
        // line.
        QCOMPARE(card->statusText(), QString());
        QVERIFY(!card->showsStatus());
    }

    // Each row expects exactly one outcome: the https link is opened and no message appears, or
    // the plain http link isn't opened and the message says why.
    void theUpdateScreenFillsTheWindowAndItsButtonsAskTheScreen_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QString>("message");
        QTest::newRow("https") << "https://dl.example/velmora.zip"
                               << QStringList{"https://dl.example/velmora.zip"} << QString();
        QTest::newRow("plain http")
            << "http://dl.example/velmora.zip" << QStringList{}
            << QString("ไม่สามารถเปิดลิงก์ดาวน์โหลดได้: Bad state: ลิงก์ดาวน์โหลดไม่ปลอดภัย");
    }
    void theUpdateScreenFillsTheWindowAndItsButtonsAskTheScreen() {
        QFETCH(QString, link);
        QFETCH(QStringList, opened);
        QFETCH(QString, message);
        Screen screen;
        openCard(screen);
        if (QTest::currentTestFailed())
            return;

        // The byte array behind constData() is a temporary. It lives until the end of the full
        // statement, so the pointer is valid while the event is built.
        SocketManager::instance().versionUpdateStream().publish(
            versionEvent(false, link.toUtf8().constData()));
        QTRY_VERIFY(isShown(screen, "versionUpdateScreen"));
        QVERIFY(!isShown(screen, "cardScreenBackdrop"));
        QVERIFY(!isShown(screen, "appVersionBadge"));

        QVERIFY(screen.view->click("downloadButton"));
        // The two checks below look only once, without polling, so whatever the click has queued
        // must run first.
        VirtualClock::drainEvents();
        QCOMPARE(m_launcher.opened, opened);
        // One comparison serves both rows: the bar has to be there when a message is expected and
        // absent when none is.
        QCOMPARE(isShown(screen, "transientMessageBar"), !message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(screen.view->item("transientMessageText")->property("text").toString(),
                     message);
            screen.view->screenshot("card_screen_update_refused_link");
        }

        // Skipping must lead back to the card that was running before the announcement, not to the
        // sign-in card.
        QVERIFY(screen.view->click("skipButton"));
        QTRY_VERIFY(isShown(screen, "fullCard"));
        QVERIFY(!isShown(screen, "versionUpdateScreen"));
    }

    void closingTheAppOnTheUpdateScreenEndsAtOnce() {
        Screen screen;
        openCard(screen);
        if (QTest::currentTestFailed())
            return;
        SocketManager::instance().versionUpdateStream().publish(
            versionEvent(true, "https://dl.example/velmora.zip"));
        QTRY_VERIFY(isShown(screen, "versionUpdateScreen"));
        // The only difference from an optional update here: a forced one offers no way past it
        // except downloading or quitting.
        QVERIFY(!isShown(screen, "skipButton"));
        QVERIFY(screen.view->click("quitButton"));
        // Compared without polling, so the exit must have been requested, once and with code 0, by
        // the time the click returns.
        QCOMPARE(m_exitCodes, QList<int>{0});
        // Quitting from here goes straight to the exit callback and must not put the root into its
        // closing state.
        QVERIFY(!screen.app->isClosing());
    }

    void theInGameNoticeClosesOnItsButtonAndOnATapOutside_data() {
        QTest::addColumn<bool>("tapOutside");
        QTest::newRow("รับทราบ") << false;
        QTest::newRow("tap outside") << true;
    }
    void theInGameNoticeClosesOnItsButtonAndOnATapOutside() {
        QFETCH(bool, tapOutside);
        Screen screen;
        openCard(screen);
        if (QTest::currentTestFailed())
            return;
        // The event names the same EOS ID as the card on screen.
        SocketManager::instance().inGameLoginStream().publish(
            {{"eosId", m_eosId.toStdString()}, {"mapName", "Ragnarok_P"}});
        QTRY_VERIFY(openNotice(screen));
        QObject* notice = openNotice(screen);
        QVERIFY(screen.controller->isInGameDialogOpen());
        QVERIFY(screen.view->item("inGameNoticeText")
                    ->property("text")
                    .toString()
                    .contains(QString("เซิร์ฟเวอร์/แมพ: Ragnarok")));
        QCOMPARE(screen.view->item("inGameNoticeTitleText")->property("text").toString(),
                 QString("แจ้งเตือนระบบ"));
        QVERIFY(screen.view->item("inGameNoticeSymbol")->property("visible").toBool());
        QCOMPARE(screen.view->item("inGameNoticeSymbol")->property("color").value<QColor>(),
                 QColor("#EF4444"));
        // The button is a shade darker than the symbol, so that its white text reads 4.5:1.
        QCOMPARE(screen.view->item("inGameNoticeAcknowledgeBackground")
                     ->property("color")
                     .value<QColor>(),
                 QColor("#DC2626"));
        // Only one row takes the picture, so the rows don't write the same screenshot twice.
        if (!tapOutside) {
            QTest::qWait(300); // the dialog's entrance
            screen.view->screenshot("card_screen_in_game_notice");
        }

        // The point is in window coordinates, 6 pixels from the top left corner. It must stay
        // outside the notice if the layout changes.
        if (tapOutside)
            QTest::mouseClick(&screen.view->window(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
        else
            QVERIFY(screen.view->click("inGameNoticeAcknowledge"));
        QTRY_VERIFY(!notice->property("visible").toBool());
        QVERIFY(!screen.controller->isInGameDialogOpen());

        // Reported closed: the next in-game event opens it again.
        SocketManager::instance().inGameLoginStream().publish({{"eosId", m_eosId.toStdString()}});
        // The second event carries no map name and must open the notice all the same. The check
        // uses the earlier pointer, so the dialog is expected to be reused and not made anew.
        QTRY_VERIFY(notice->property("opened").toBool());
    }

    // The entry makes the controllers while the root view still compiles: a notice asked for in
    // between opens with the view.
    void aNoticeAskedForBeforeTheViewOpensWithIt() {
        // The same stored data as in openCard, which can't be used here because it also creates
        // the view.
        storeSession();
        runTask(EosService::saveEosId(m_eosId));
        runTask(EosService::savePlayerName(QStringLiteral("somchai")));
        Screen screen = makeControllers();
        // Proves that the controller reaches the card state by itself, with no QML attached.
        QTRY_COMPARE_WITH_TIMEOUT(screen.controller->view(), MyCardScreen::View::Card, networkWait);
        SocketManager::instance().inGameLoginStream().publish(
            {{"eosId", m_eosId.toStdString()}, {"mapName", "Ragnarok_P"}});
        // The request is held as controller state at this point, which is what the view finds when
        // it is attached below.
        QTRY_VERIFY(screen.controller->isInGameDialogOpen());

        showRootView(screen);
        QTRY_VERIFY(openNotice(screen));
        QVERIFY(screen.view->item("inGameNoticeText")
                    ->property("text")
                    .toString()
                    .contains(QString("เซิร์ฟเวอร์/แมพ: Ragnarok")));
        QVERIFY(screen.view->click("inGameNoticeAcknowledge"));
        // Acknowledging in the late view must still reach the controller, or its flag would stay
        // set with nothing on screen.
        QTRY_VERIFY(!screen.controller->isInGameDialogOpen());
    }

    // The notice closes here without any input from the member: the logout event for the same EOS
    // ID has to clear both the dialog and the controller's flag.
    void leavingTheGameClosesTheNotice() {
        Screen screen;
        openCard(screen);
        if (QTest::currentTestFailed())
            return;
        SocketManager::instance().inGameLoginStream().publish({{"eosId", m_eosId.toStdString()}});
        QTRY_VERIFY(openNotice(screen));
        QObject* notice = openNotice(screen);
        SocketManager::instance().gameLogoutStream().publish({{"eosId", m_eosId.toStdString()}});
        QTRY_VERIFY(!notice->property("visible").toBool());
        QVERIFY(!screen.controller->isInGameDialogOpen());
    }
};

// Supplies main() and runs the private slots in the order they are declared. The generated moc
// file is included after it because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(MyCardScreenViewTest)
#include "my_card_screen_view_test.moc"
