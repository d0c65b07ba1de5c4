#include "platform/failure.h"
#include "platform/log.h"
#include "services/socket_manager.h"
#include "shell/my_app.h"
#include "support/fake_window_manager.h"
#include "support/run_task.h"
#include "support/virtual_clock.h"

#include <QTest>

using namespace std::chrono_literals;

// Lets a Step travel in a test data column, which stores values by meta type. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(FakeWindowManager::Step)

namespace {
struct World {
    MyApp& app(QString notice = {}) {
        const auto exit = [this](int code) { exits.append({code, clock.monotonicMilliseconds()}); };
        // As the engine's guard does: ends the process once the time has passed, whatever the
        // close sequence is waiting for then.
        const auto exitWithin = [this, exit](std::chrono::milliseconds time, int code) {
            auto& guard = guards.emplace_back(clock.createTimer());
            guard->setSingleShot(true);
            QObject::connect(guard.get(), &Timer::timeout, [exit, code] { exit(code); });
            guard->start(time);
        };
        m_app = std::make_unique<MyApp>(windowManager, socketManager, ProcessExit{exit, exitWithin},
                                        std::move(notice));
        return *m_app;
    }

    // Finds out by trying to connect: true only if the attempt is refused with exactly this
    // message. A connection that goes through or a different StateError gives false; other
    // exceptions pass on to the caller.
    bool socketManagerDisposed() {
        try {
            runTask(socketManager.connectAuthenticated("token"));
        } catch (const StateError& failure) {
            return failure.message() == "Socket manager closed";
        }
        return false;
    }

    VirtualClock clock;
    std::vector<std::unique_ptr<Timer>> guards;
    FakeWindowManager windowManager;
    SocketManager socketManager;
    // Exit code and when, in virtual milliseconds.
    QList<std::pair<int, qint64>> exits;

private:
    std::unique_ptr<MyApp> m_app;
};
} // namespace

class MyAppTest : public QObject {
    Q_OBJECT

private slots:
    void listensToTheWindowForItsWholeLife() {
        FakeWindowManager windowManager;
        SocketManager socketManager;
        {
            MyApp app(windowManager, socketManager, ProcessExit{[](int) {}, [](auto, int) {}});
            QCOMPARE(windowManager.listeners, QList<WindowListener*>({&app}));
        }
        QVERIFY(windowManager.listeners.isEmpty());
    }

    void closingHidesReleasesTheLinkAndEndsWithCodeZero() {
        World world;
        MyApp& app = world.app();
        // Goes through the registered listener, the way a window manager reports a close. The
        // closing flag must be set within that call, before any queued step has run.
        world.windowManager.listeners.first()->onWindowClose();
        QVERIFY(app.isClosing());
        VirtualClock::drainEvents();
        QCOMPARE(world.windowManager.journal, QStringList({"hide", "destroy"}));
        QVERIFY(world.socketManagerDisposed());
        // Destroying "succeeded" but the fake ends nothing: the guard does, after 250 ms.
        world.clock.advance(249ms);
        // Checking at 249 ms and again 1 ms later pins the delay from both sides.
        QVERIFY(world.exits.isEmpty());
        world.clock.advance(1ms);
        QCOMPARE(world.exits, (QList<std::pair<int, qint64>>{{0, 250}}));
    }

    // A render thread that never returns holds up hiding the window already.
    void aCloseEndsWithinItsTimeEvenWhenHidingNeverReturns() {
        {
            World world;
            world.windowManager.stallHiding();
            world.app().onWindowClose();
            VirtualClock::drainEvents();
            world.clock.advance(249ms);
            QVERIFY(world.exits.isEmpty());
            world.clock.advance(1ms);
            QCOMPARE(world.exits, (QList<std::pair<int, qint64>>{{0, 250}}));
            QCOMPARE(world.windowManager.journal, QStringList{"hide"});
        }
        // The stalled close returns into nothing once the window manager is gone.
        VirtualClock::drainEvents();
    }

    void aSecondCloseDoesNothing() {
        World world;
        MyApp& app = world.app();
        app.onWindowClose();
        // The second call comes before the first one's queued steps are drained, the third after
        // the window was destroyed. Advancing 1000 ms, four times the closing delay, would bring
        // out any extra timer as a second exit.
        app.onWindowClose();
        VirtualClock::drainEvents();
        app.onWindowClose();
        world.clock.advance(1000ms);
        QCOMPARE(world.windowManager.journal, QStringList({"hide", "destroy"}));
        QCOMPARE(world.exits.size(), 1);
    }

    void aWindowThatWillNotGoEndsTheProcessAtOnce_data() {
        QTest::addColumn<bool>("hideFails");
        QTest::newRow("hide works") << false;
        QTest::newRow("hide fails too") << true;
    }
    void aWindowThatWillNotGoEndsTheProcessAtOnce() {
        QFETCH(bool, hideFails);
        World world;
        if (hideFails)
            world.windowManager.failAt(FakeWindowManager::Step::Hide);
        // Destroying is still tried after a failed hide, so the journal is the same in both rows.
        world.windowManager.failAt(FakeWindowManager::Step::Destroy);
        world.app().onWindowClose();
        VirtualClock::drainEvents();
        QCOMPARE(world.windowManager.journal, QStringList({"hide", "destroy"}));
        QVERIFY(world.socketManagerDisposed());
        QVERIFY(!world.exits.isEmpty());
        // The clock was never advanced, so time 0 means no wait. Only the first exit is compared;
        // later ones are not ruled out here.
        QCOMPARE(world.exits.first(), (std::pair<int, qint64>{0, 0}));
    }

    void aCloseStepThatFailsIsLogged_data() {
        QTest::addColumn<FakeWindowManager::Step>("step");
        QTest::addColumn<QString>("line");
        QTest::newRow("hide") << FakeWindowManager::Step::Hide
                              << "Closing: the window could not be hidden: Bad state: hide refused";
        QTest::newRow("destroy")
            << FakeWindowManager::Step::Destroy
            << "Closing: the window could not be destroyed: Bad state: destroy refused";
    }
    void aCloseStepThatFailsIsLogged() {
        QFETCH(FakeWindowManager::Step, step);
        QFETCH(QString, line);
        World world;
        LogCapture log;
        world.windowManager.failAt(step);
        world.app().onWindowClose();
        VirtualClock::drainEvents();
        // Comparing the complete list also shows that one failed step logs one warning and the
        // other step none.
        QCOMPARE(log.warningLines(), QStringList{line});
    }

    void quittingEndsAtOnceWithoutTheCloseSequence() {
        World world;
        world.app().quitNow();
        // Read without draining events or advancing the clock, so the exit has to happen inside
        // quitNow itself.
        QCOMPARE(world.exits, (QList<std::pair<int, qint64>>{{0, 0}}));
        QVERIFY(world.windowManager.journal.isEmpty());
    }

    void theSignInMessage_data() {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("screenMessage");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "";
        QTest::newRow("start-up notice") << "keychain"
                                         << ""
                                         << "keychain";
        QTest::newRow("the screen's own wins") << "keychain"
                                               << "update"
                                               << "update";
        QTest::newRow("no notice") << ""
                                   << "update"
                                   << "update";
    }
    void theSignInMessage() {
        QFETCH(QString, notice);
        QFETCH(QString, screenMessage);
        QFETCH(QString, shown);
        World world;
        // A non-empty screen message wins; the notice only fills in for an empty one.
        QCOMPARE(world.app(notice).signInMessage(screenMessage), shown);
    }

    // Once the card screen has read the stored session, what the start-up found is out of date.
    void theStartUpNoticeGoesOnceTheScreenReadTheSession_data() {
        QTest::addColumn<QString>("screenMessage");
        QTest::newRow("the screen says nothing") << "";
        QTest::newRow("the screen's own") << "update";
    }
    void theStartUpNoticeGoesOnceTheScreenReadTheSession() {
        QFETCH(QString, screenMessage);
        World world;
        // With true as second argument the notice is dropped even when nothing replaces it: the
        // first row gives an empty text, not "keychain".
        QCOMPARE(world.app("keychain").signInMessage(screenMessage, true), screenMessage);
    }
};

QTEST_GUILESS_MAIN(MyAppTest)
#include "my_app_test.moc"
