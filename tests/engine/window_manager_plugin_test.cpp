/*
 * Runs the window manager plugin against the window of a test engine and checks the window's size,
 * state, flags and visibility after each operation. For every case init() builds a new engine,
 * registers the plugin and completes ensureInitialized(), and cleanup() releases the manager
 * before the engine. The manager's operations are coroutines, which runTask() runs to their end,
 * so a check can follow directly. Close notifications arrive through the event loop instead and
 * are polled for or waited out.
 */
#include "engine/plugins/window_manager/window_manager_plugin.h"
#include "engine_under_test.h"
#include "platform/window_manager.h"
#include "shell/start_up.h"
#include "support/run_task.h"

#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {
// Lives on the stack of a case while the manager holds a plain pointer to it, so a case removes it
// before it goes out of scope.
class CountingListener : public WindowListener {
public:
    void onWindowClose() override { ++closeNotifications; }
    int closeNotifications = 0;
};

// The area's own origin is added because a panel or a second screen can move it away from zero. A
// 500 × 600 window in an area of 1920 × 1040 at (0, 0) lands at (710, 220).
QPoint centredOn(const QScreen& screen, const QSize& size) {
    const QRect area = screen.availableGeometry();
    return {area.x() + (area.width() - size.width()) / 2,
            area.y() + (area.height() - size.height()) / 2};
}

// A plain function, not a lambda: the callback's frame outlives the call that made it.
QCoro::Task<void> recordWindowAtCallback(QQuickWindow* window, QSize* size,
                                         Qt::WindowStates* states, WindowManager* manager) {
    *size = window->size();
    *states = window->windowStates();
    // Size and states are recorded before this first suspension, so they show the window as the
    // callback found it, untouched by the calls from here on.
    co_await manager->show();
    co_await manager->focus();
    co_await manager->setPreventClose(true);
}
} // namespace

class WindowManagerPluginTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<EngineUnderTest> m_engine;
    std::shared_ptr<WindowManager> m_manager;

    // Valid only between init() and cleanup(), while the engine exists.
    QQuickWindow* window() const { return m_engine->window(); }

private slots:
    void init() {
        m_engine = std::make_unique<EngineUnderTest>("test_named_entry");
        auto& registrar = m_engine->registrar("WindowManagerPlugin");
        velmora_window_manager_plugin_register(registrar.handle());
        m_manager = registrar.services().find<WindowManager>();
        QVERIFY(m_manager);
        runTask(m_manager->ensureInitialized());
    }
    void cleanup() {
        m_manager.reset();
        m_engine.reset();
    }

    void readyToShowAppliesTheOptions_data() {
        // startState is applied only where shownBefore is true; the first row leaves the window
        // hidden.
        QTest::addColumn<Qt::WindowState>("startState");
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("normal, hidden") << Qt::WindowNoState << false;
        QTest::newRow("maximised") << Qt::WindowMaximized << true;
        QTest::newRow("minimised") << Qt::WindowMinimized << true;
        QTest::newRow("full screen") << Qt::WindowFullScreen << true;
    }
    void readyToShowAppliesTheOptions() {
        QFETCH(Qt::WindowState, startState);
        QFETCH(bool, shownBefore);
        // Size, position and window type all start out different from what the options ask for, so
        // a setting that was not applied shows up below.
        window()->resize(1280, 720);
        window()->setPosition(10, 10);
        window()->setFlag(Qt::Tool, true);
        if (shownBefore) {
            window()->setWindowState(startState);
            window()->show();
        }

        QSize sizeAtCallback;
        Qt::WindowStates statesAtCallback;
        // Plain local pointers, so that the lambda's [=] copies them instead of capturing this.
        WindowManager* manager = m_manager.get();
        QQuickWindow* target = window();
        // The callback writes to the two locals by reference; they stay alive because runTask()
        // returns only when the task is done.
        runTask(m_manager->waitUntilReadyToShow(
            StartUp::windowOptions(), [=, &sizeAtCallback, &statesAtCallback] {
                return recordWindowAtCallback(target, &sizeAtCallback, &statesAtCallback, manager);
            }));

        // The options must be in effect before the callback runs, even for a window that was full
        // screen a moment ago.
        QCOMPARE(sizeAtCallback, QSize(500, 600));
        QCOMPARE(statesAtCallback, Qt::WindowStates(Qt::WindowNoState));
        QCOMPARE(window()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
        QCOMPARE(window()->size(), QSize(500, 600));
        QCOMPARE(window()->minimumSize(), QSize(500, 600));
        QCOMPARE(window()->maximumSize(), QSize(500, 800));
        QCOMPARE(window()->position(), centredOn(*window()->screen(), QSize(500, 600)));
        // Qt::Tool contains the Qt::Window bit, so testing that bit alone would pass for a tool
        // window; the whole type is compared.
        QCOMPARE(window()->flags() & Qt::WindowType_Mask, Qt::Window); // in the task bar
        QVERIFY(!(window()->flags() & Qt::FramelessWindowHint));
        QVERIFY(window()->isVisible());
    }

    // Run on a screen of 1000 × 800 pixels at twice the size too (see CMakeLists.txt), where
    // the window's 500 × 600 would not fit.
    void theWindowKeepsWithinTheScreen() {
        const QSize room = window()->screen()->availableGeometry().size();
        runTask(m_manager->waitUntilReadyToShow(StartUp::windowOptions(), {}));
        const QSize wanted(500, 600);
        // boundedTo() takes the smaller value of each dimension: with room for 500 × 400 the
        // result is 500 × 400, and on a large screen it stays 500 × 600. The maximum size is not
        // cut down.
        QCOMPARE(window()->minimumSize(), wanted.boundedTo(room));
        QCOMPARE(window()->size(), wanted.boundedTo(room));
        QCOMPARE(window()->maximumSize(), QSize(500, 800));
    }

    void preventCloseTurnsACloseIntoOneNotification() {
        CountingListener listener;
        CountingListener removed;
        m_manager->addListener(&listener);
        // Added twice on purpose: the listener must still be told only once.
        m_manager->addListener(&listener);
        m_manager->addListener(&removed);
        m_manager->removeListener(&removed);
        runTask(m_manager->show());
        runTask(m_manager->setPreventClose(true));

        window()->close();
        QTRY_COMPARE_WITH_TIMEOUT(listener.closeNotifications, 1, 500);
        // The poll ends at the first notification; this wait gives a second one time to show up.
        QTest::qWait(20);
        QCOMPARE(listener.closeNotifications, 1);
        QCOMPARE(removed.closeNotifications, 0);
        QVERIFY(window()->isVisible());
        // Closing a QWindow destroys its platform window, so a handle that is still there shows
        // that the close was really stopped.
        QVERIFY(window()->handle());
        m_manager->removeListener(&listener);
    }

    void withoutPreventCloseTheWindowCloses() {
        CountingListener listener;
        m_manager->addListener(&listener);
        runTask(m_manager->show());
        runTask(m_manager->setPreventClose(false));

        window()->close();
        QTest::qWait(20);
        QVERIFY(!window()->handle());
        QCOMPARE(listener.closeNotifications, 0);
        m_manager->removeListener(&listener);
    }

    void hideKeepsTheWindow() {
        runTask(m_manager->show());
        runTask(m_manager->hide());
        QVERIFY(!window()->isVisible());
        // Unlike a close, hiding must leave the platform window in place.
        QVERIFY(window()->handle());
    }

    void bringToFrontShowsTheWindowAsItWasBeforeItWasMinimised_data() {
        QTest::addColumn<Qt::WindowStates>("before");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<Qt::WindowStates>("after");
        const Qt::WindowStates none(Qt::WindowNoState);
        QTest::newRow("hidden") << none << true << none;
        QTest::newRow("minimised") << Qt::WindowStates(Qt::WindowMinimized) << false << none;
        // Only the minimised bit may go: minimised and maximised together come back as maximised.
        QTest::newRow("minimised from maximised") << (Qt::WindowMinimized | Qt::WindowMaximized)
                                                  << false << Qt::WindowStates(Qt::WindowMaximized);
        QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized) << false
                                   << Qt::WindowStates(Qt::WindowMaximized);
    }
    void bringToFrontShowsTheWindowAsItWasBeforeItWasMinimised() {
        QFETCH(Qt::WindowStates, before);
        QFETCH(bool, hidden);
        QFETCH(Qt::WindowStates, after);
        // The states are set before the window is made visible, so that it appears in them.
        window()->setWindowStates(before);
        window()->setVisible(!hidden);

        runTask(m_manager->bringToFront(QStringLiteral("launch-token")));
        // Only Qt's Wayland client takes a token from the environment.
        QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
        QCOMPARE(window()->windowStates(), after);
        QVERIFY(window()->isVisible());
    }

    void destroyEndsTheWindowAndTheRun_data() {
        QTest::addColumn<bool>("shown");
        QTest::newRow("shown") << true;
        QTest::newRow("hidden") << false;
    }
    // The window is hidden in both rows when it is destroyed; they differ in whether it had been
    // shown before.
    void destroyEndsTheWindowAndTheRun() {
        QFETCH(bool, shown);
        CountingListener listener;
        m_manager->addListener(&listener);
        if (shown)
            runTask(m_manager->show());
        // Closing is prevented here, and destroy() must end the window all the same, without a
        // notification.
        runTask(m_manager->setPreventClose(true));
        runTask(m_manager->hide());

        WindowManager* manager = m_manager.get();
        // Fires only once the engine's event loop runs, so destroy() has a run to end. The next
        // line blocks until then and expects exit code 0.
        QTimer::singleShot(0, window(), [manager] { runTask(manager->destroy()); });
        QCOMPARE(velmora_engine_run(m_engine->engine), 0);
        QVERIFY(!window()->handle());
        QCOMPARE(listener.closeNotifications, 0);
        m_manager->removeListener(&listener);
    }
};

// The cases need real windows and screens, so this must be the main function with a GUI
// application.
QTEST_MAIN(WindowManagerPluginTest)
#include "window_manager_plugin_test.moc"
