#include "notifications/card_notifications.h"
#include "platform/app_lifecycle.h"
#include "platform/event_loop.h"
#include "services/socket_manager.h"
#include "shell/card_notification_wiring.h"
#include "shell/my_app.h"
#include "shell/tray_controller.h"
#include "support/card_session_fixture.h"
#include "support/fake_tray_icon.h"
#include "support/fake_window_manager.h"
#include "support/run_task.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
constexpr int networkWait = CardSessionFixture::networkWait;

// The root with the tray as the app wires them, and what it asked of the process.
struct Root {
    Root(MyCardScreen& screen, FakeWindowManager& windowManager, FakeTrayIcon& trayIcon)
        : app(windowManager, socketManager,
              ProcessExit{[this](int code) { exits << code; },
                          [this](std::chrono::milliseconds, int code) { exits << code; }})
        , tray(
              trayIcon, screen, windowManager,
              [this] { startDetached(app.close(), QStringLiteral("Quit")); },
              QStringLiteral("/velmora/assets/logo.png")) {
        app.setTray(&tray);
    }

    void closeWindow() {
        app.onWindowClose();
        VirtualClock::drainEvents();
    }

    // The root's own: closing disposes it, which the card's link must outlive.
    SocketManager socketManager;
    QList<int> exits;
    MyApp app;
    TrayController tray;
};
} // namespace

// The tray icon and the close that hides the window, against a scripted card API and the
// reference service's realtime link, with a tray icon and a window that record what they are
// asked.
class TrayControllerTest : public QObject {
    Q_OBJECT

    CardSessionFixture m_card;

    std::unique_ptr<MyCardScreen> openOnlineCard() {
        auto screen = m_card.openCard(QString::fromUtf8("สมชาย"));
        m_card.waitForCard(*screen);
        return screen;
    }

    std::unique_ptr<MyCardScreen> openSignedOutCard() {
        auto screen = std::make_unique<MyCardScreen>(SocketManager::instance());
        (void)QTest::qWaitFor([&] { return screen->view() == MyCardScreen::View::SignedOut; },
                              networkWait);
        return screen;
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_card.startService(), qPrintable(m_card.service->errorText()));
    }

    void init() {
        m_card.setUp();
        m_card.record = claimDueRecord(m_card.clock);
    }

    void cleanup() {
        AppLifecycle::instance().setResumed(true);
        m_card.tearDown();
    }

    void theToolTipSaysTheState_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("inGame");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<QString>("expected");
        QTest::newRow("online") << true << false << qint64(12506)
                                << QString::fromUtf8("ออนไลน์ · 12,506 พ้อย");
        QTest::newRow("online, balance unknown")
            << true << false << qint64(-1) << QString::fromUtf8("ออนไลน์");
        QTest::newRow("in the game") << true << true << qint64(12506) << QString::fromUtf8("ในเกม");
        QTest::newRow("offline") << false << false << qint64(12506) << QString::fromUtf8("ออฟไลน์");
    }

    void theToolTipSaysTheState() {
        QFETCH(bool, online);
        QFETCH(bool, inGame);
        QFETCH(qint64, points);
        QFETCH(QString, expected);
        const std::optional<qint64> known = points < 0 ? std::nullopt : std::optional(points);
        QCOMPARE(TrayController::toolTipText(online, inGame, known), expected);
    }

    void theIconFollowsTheCardAndItsMenuActs() {
        FakeTrayIcon trayIcon;
        FakeWindowManager windowManager;
        auto screen = m_card.openCard(QString::fromUtf8("สมชาย"));
        {
            Root root(*screen, windowManager, trayIcon);
            QVERIFY(trayIcon.visible);
            QCOMPARE(trayIcon.iconFile, QStringLiteral("/velmora/assets/logo.png"));
            QVERIFY(m_card.waitForCard(*screen));
            QCOMPARE(trayIcon.toolTip, QString::fromUtf8("ออนไลน์ · 12,500 พ้อย"));
            QStringList ids;
            for (const TrayMenuItem& item : trayIcon.menu)
                ids << item.id;
            QCOMPARE(ids, QStringList({"open", "stopOnline", "quit"}));
            QVERIFY(trayIcon.item("stopOnline")->enabled);

            // The balance the realtime link tells.
            SocketManager::instance().onlineUserShopPointsStream().publish(12600);
            QTRY_COMPARE(trayIcon.toolTip, QString::fromUtf8("ออนไลน์ · 12,600 พ้อย"));
            // A heartbeat's record that still says what it said before does not undo it.
            const qsizetype checks = m_card.api->requestsTo("/ruvurav/checkeosid").size();
            m_card.clock.advance(10s);
            QTRY_VERIFY_WITH_TIMEOUT(m_card.api->requestsTo("/ruvurav/checkeosid").size() > checks,
                                     networkWait);
            QTRY_VERIFY_WITH_TIMEOUT(!screen->isCheckInFlight(), networkWait);
            QCOMPARE(trayIcon.toolTip, QString::fromUtf8("ออนไลน์ · 12,600 พ้อย"));

            trayIcon.click();
            trayIcon.pick(TrayController::openItem);
            VirtualClock::drainEvents();
            QCOMPARE(windowManager.journal, QStringList({"bringToFront", "bringToFront"}));

            trayIcon.pick(TrayController::stopOnlineItem);
            QTRY_COMPARE_WITH_TIMEOUT(screen->view(), MyCardScreen::View::SignedOut, networkWait);
            QCOMPARE(trayIcon.toolTip, QString::fromUtf8("ออฟไลน์"));
            QVERIFY(!trayIcon.item("stopOnline")->enabled);
            QVERIFY(root.exits.isEmpty());

            trayIcon.pick(TrayController::quitItem);
            VirtualClock::drainEvents();
            QVERIFY(root.app.isClosing());
            QCOMPARE(windowManager.journal.mid(2), QStringList({"hide", "destroy"}));
        }
        // No icon is left behind the controller.
        QVERIFY(!trayIcon.visible);
        QVERIFY(trayIcon.listeners.isEmpty());
    }

    void closingHidesOnlyWhileTheSessionCountsBehindAnIcon_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("trayHost");
        QTest::addColumn<std::optional<bool>>("hideSetting");
        QTest::addColumn<bool>("hides");
        QTest::newRow("online") << true << true << std::optional<bool>() << true;
        QTest::newRow("online, hiding on") << true << true << std::optional(true) << true;
        QTest::newRow("online, hiding turned off") << true << true << std::optional(false) << false;
        QTest::newRow("online, no tray host") << true << false << std::optional<bool>() << false;
        QTest::newRow("signed out") << false << true << std::optional<bool>() << false;
    }

    void closingHidesOnlyWhileTheSessionCountsBehindAnIcon() {
        QFETCH(bool, signedIn);
        QFETCH(bool, trayHost);
        QFETCH(std::optional<bool>, hideSetting);
        QFETCH(bool, hides);
        if (hideSetting)
            runTask(m_card.stores->preferences().writeFlag(TrayController::hideOnCloseKey,
                                                           *hideSetting));
        FakeTrayIcon trayIcon;
        trayIcon.available = trayHost;
        FakeWindowManager windowManager;
        auto screen = signedIn ? openOnlineCard() : openSignedOutCard();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(screen->view(),
                 signedIn ? MyCardScreen::View::Card : MyCardScreen::View::SignedOut);
        Root root(*screen, windowManager, trayIcon);

        root.closeWindow();
        if (hides) {
            QCOMPARE(windowManager.journal, QStringList({"hide"}));
            QVERIFY(!root.app.isClosing());
            QVERIFY(root.exits.isEmpty());
            QCOMPARE(screen->view(), MyCardScreen::View::Card);
        } else {
            QVERIFY(root.app.isClosing());
            QCOMPARE(windowManager.journal, QStringList({"hide", "destroy"}));
        }
    }

    void theFirstHideEverTellsHowToQuit() {
        FakeTrayIcon trayIcon;
        FakeWindowManager windowManager;
        auto screen = openOnlineCard();
        if (QTest::currentTestFailed())
            return;
        {
            Root root(*screen, windowManager, trayIcon);
            root.closeWindow();
            root.closeWindow();
        }
        Root later(*screen, windowManager, trayIcon);
        later.closeWindow();
        QCOMPARE(windowManager.journal, QStringList({"hide", "hide", "hide"}));
        QCOMPARE(trayIcon.messageTexts(), QStringList{TrayController::hiddenNoticeText()});
        QCOMPARE(trayIcon.messages.first().first, QStringLiteral("Velmora"));
    }

    void aClaimWhileHiddenIsToldByTheIcon() {
        m_card.api->reply("/ruvurav/onlinecheck",
                          jsonReply({{"code", 200},
                                     {"message", "สะสมแต้มออนไลน์สำเร็จ +6 พ้อย"},
                                     {"data", {{"pointsAdded", 6}, {"totalPoints", 12506}}}}));
        FakeTrayIcon trayIcon;
        FakeWindowManager windowManager;
        auto screen = openOnlineCard();
        if (QTest::currentTestFailed())
            return;
        CardNotifications notifications;
        CardNotificationWiring::connect(*screen, notifications);
        Root root(*screen, windowManager, trayIcon);
        root.closeWindow();
        AppLifecycle::instance().setResumed(false);

        m_card.clock.advance(1s);
        const QString credited = QString::fromUtf8("+6 พ้อย (รวม 12,506 พ้อย)");
        QTRY_VERIFY_WITH_TIMEOUT(trayIcon.messageTexts().contains(credited), networkWait);
        QCOMPARE(trayIcon.toolTip, QString::fromUtf8("ออนไลน์ · 12,506 พ้อย"));
    }
};

QTEST_MAIN(TrayControllerTest)
#include "tray_controller_test.moc"
