#include "platform/window_exposure.h"
#include "shell/window_exposure_watch.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

// The watch on a real Qt Quick window of the offscreen platform: what it tells the parts that
// rest out of sight follows the window through a hidden start, its showing and its hiding.
class WindowExposureWatchTest : public QObject {
    Q_OBJECT

private slots:
    void followsWhetherTheWindowCanBeSeen() {
        const auto reset = qScopeGuard([] { WindowExposure::instance().setExposed(true); });
        QQmlEngine engine;
        QQuickWindow window;
        window.resize(200, 100);
        const WindowExposureWatch watch(window, engine);
        // A start that keeps the window hidden: nobody sees it.
        QVERIFY(!WindowExposure::instance().isExposed());
        QVERIFY(!window.isPersistentSceneGraph());
        QVERIFY(!window.isPersistentGraphics());

        for (int round = 0; round < 2; ++round) {
            window.show();
            QTRY_VERIFY(WindowExposure::instance().isExposed());
            window.hide();
            QTRY_VERIFY(!WindowExposure::instance().isExposed());
        }
    }
};

QTEST_MAIN(WindowExposureWatchTest)
#include "window_exposure_watch_test.moc"
