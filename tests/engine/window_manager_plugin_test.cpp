#include "engine_under_test.h"
#include "run_task.h"
#include "start_up.h"
#include "window_manager.h"
#include "window_manager_plugin.h"

#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {
class CountingListener : public WindowListener {
public:
    void onWindowClose() override { ++closeNotifications; }
    int closeNotifications = 0;
};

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
    co_await manager->show();
    co_await manager->focus();
    co_await manager->setPreventClose(true);
}
} // namespace

class WindowManagerPluginTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<EngineUnderTest> _engine;
    std::shared_ptr<WindowManager> _manager;

    QQuickWindow* window() const { return _engine->window(); }

private slots:
    void init() {
        _engine = std::make_unique<EngineUnderTest>("test_named_entry");
        auto& registrar = _engine->registrar("WindowManagerPlugin");
        velmora_window_manager_plugin_register(registrar.handle());
        _manager = registrar.services().find<WindowManager>();
        QVERIFY(_manager);
        runTask(_manager->ensureInitialized());
    }
    void cleanup() {
        _manager.reset();
        _engine.reset();
    }

    void readyToShowAppliesTheOptions_data() {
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
        window()->resize(1280, 720);
        window()->setPosition(10, 10);
        window()->setFlag(Qt::Tool, true);
        if (shownBefore) {
            window()->setWindowState(startState);
            window()->show();
        }

        QSize sizeAtCallback;
        Qt::WindowStates statesAtCallback;
        WindowManager* manager = _manager.get();
        QQuickWindow* target = window();
        runTask(_manager->waitUntilReadyToShow(
            StartUp::windowOptions(), [=, &sizeAtCallback, &statesAtCallback] {
                return recordWindowAtCallback(target, &sizeAtCallback, &statesAtCallback, manager);
            }));

        QCOMPARE(sizeAtCallback, QSize(500, 600));
        QCOMPARE(statesAtCallback, Qt::WindowStates(Qt::WindowNoState));
        QCOMPARE(window()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
        QCOMPARE(window()->size(), QSize(500, 600));
        QCOMPARE(window()->minimumSize(), QSize(500, 600));
        QCOMPARE(window()->maximumSize(), QSize(500, 800));
        QCOMPARE(window()->position(), centredOn(*window()->screen(), QSize(500, 600)));
        QCOMPARE(window()->flags() & Qt::WindowType_Mask, Qt::Window); // in the task bar
        QVERIFY(!(window()->flags() & Qt::FramelessWindowHint));
        QVERIFY(window()->isVisible());
    }

    void preventCloseTurnsACloseIntoOneNotification() {
        CountingListener listener;
        CountingListener removed;
        _manager->addListener(&listener);
        _manager->addListener(&listener);
        _manager->addListener(&removed);
        _manager->removeListener(&removed);
        runTask(_manager->show());
        runTask(_manager->setPreventClose(true));

        window()->close();
        QTRY_COMPARE_WITH_TIMEOUT(listener.closeNotifications, 1, 500);
        QTest::qWait(20);
        QCOMPARE(listener.closeNotifications, 1);
        QCOMPARE(removed.closeNotifications, 0);
        QVERIFY(window()->isVisible());
        QVERIFY(window()->handle());
        _manager->removeListener(&listener);
    }

    void withoutPreventCloseTheWindowCloses() {
        CountingListener listener;
        _manager->addListener(&listener);
        runTask(_manager->show());
        runTask(_manager->setPreventClose(false));

        window()->close();
        QTest::qWait(20);
        QVERIFY(!window()->handle());
        QCOMPARE(listener.closeNotifications, 0);
        _manager->removeListener(&listener);
    }

    void hideKeepsTheWindow() {
        runTask(_manager->show());
        runTask(_manager->hide());
        QVERIFY(!window()->isVisible());
        QVERIFY(window()->handle());
    }

    void bringToFrontShowsTheWindowAsItWasBeforeItWasMinimised_data() {
        QTest::addColumn<Qt::WindowStates>("before");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<Qt::WindowStates>("after");
        const Qt::WindowStates none(Qt::WindowNoState);
        QTest::newRow("hidden") << none << true << none;
        QTest::newRow("minimised") << Qt::WindowStates(Qt::WindowMinimized) << false << none;
        QTest::newRow("minimised from maximised") << (Qt::WindowMinimized | Qt::WindowMaximized)
                                                  << false << Qt::WindowStates(Qt::WindowMaximized);
        QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized) << false
                                   << Qt::WindowStates(Qt::WindowMaximized);
    }
    void bringToFrontShowsTheWindowAsItWasBeforeItWasMinimised() {
        QFETCH(Qt::WindowStates, before);
        QFETCH(bool, hidden);
        QFETCH(Qt::WindowStates, after);
        window()->setWindowStates(before);
        window()->setVisible(!hidden);

        runTask(_manager->bringToFront());
        QCOMPARE(window()->windowStates(), after);
        QVERIFY(window()->isVisible());
    }

    void destroyEndsTheWindowAndTheRun_data() {
        QTest::addColumn<bool>("shown");
        QTest::newRow("shown") << true;
        QTest::newRow("hidden") << false;
    }
    void destroyEndsTheWindowAndTheRun() {
        QFETCH(bool, shown);
        CountingListener listener;
        _manager->addListener(&listener);
        if (shown)
            runTask(_manager->show());
        runTask(_manager->setPreventClose(true));
        runTask(_manager->hide());

        WindowManager* manager = _manager.get();
        QTimer::singleShot(0, window(), [manager] { runTask(manager->destroy()); });
        QCOMPARE(velmora_engine_run(_engine->engine), 0);
        QVERIFY(!window()->handle());
        QCOMPARE(listener.closeNotifications, 0);
        _manager->removeListener(&listener);
    }
};

QTEST_MAIN(WindowManagerPluginTest)
#include "window_manager_plugin_test.moc"
