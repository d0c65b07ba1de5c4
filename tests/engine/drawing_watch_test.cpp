#include "engine/drawing_watch.h"
#include "engine/engine_view.h"
#include "support/virtual_clock.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// A view with its watch on virtual time; its frames are real, drawn by Qt Quick offscreen.
struct World {
    World() { view.resize(120, 90); }

    // A root of two colours, or one of none: only the window's own colour then.
    void putRoot(bool withContent) {
        QQmlComponent component(&qml);
        component.setData(withContent ? "import QtQuick\nItem { Rectangle { width: 30; height: 20; "
                                        "color: 'darkblue' } }"
                                      : "import QtQuick\nItem {}",
                          QUrl());
        view.setRootView(qobject_cast<QQuickItem*>(component.create()));
    }
    void showAndAwaitAFrame() {
        const qsizetype before = frames.size();
        view.show();
        QTRY_VERIFY_WITH_TIMEOUT(frames.size() > before, 900);
    }

    VirtualClock clock;
    QQmlEngine qml;
    EngineView view;
    DrawingWatch watch{view, clock.createTimer()};
    QSignalSpy failures{&watch, &DrawingWatch::cannotDraw};
    QSignalSpy frames{&view, &QQuickWindow::frameSwapped};
};
} // namespace

class DrawingWatchTest : public QObject {
    Q_OBJECT
private slots:
    void aFrameWithContentIsDrawing() {
        World world;
        world.putRoot(true);
        world.showAndAwaitAFrame();
        world.clock.advance(DrawingWatch::checkInterval);
        QCOMPARE(world.watch.state(), DrawingWatch::State::Drawing);
        world.clock.advance(60s);
        QCOMPARE(world.failures.size(), 0);
    }

    void framesOfOneColourCannotDraw() {
        World world;
        world.putRoot(false);
        world.showAndAwaitAFrame();
        world.clock.advance(DrawingWatch::patience - DrawingWatch::checkInterval);
        QCOMPARE(world.failures.size(), 0);
        world.clock.advance(DrawingWatch::checkInterval);
        QCOMPARE(world.watch.state(), DrawingWatch::State::CannotDraw);
        QCOMPARE(world.failures.size(), 1);
        QCOMPARE(world.failures.at(0).at(0).toString(),
                 QStringLiteral("every frame of 5 s showed one colour only"));
        // Said once.
        world.clock.advance(60s);
        QCOMPARE(world.failures.size(), 1);
    }

    // A hidden window presents nothing, and a window without its root shows nothing yet: neither
    // says anything about the backend.
    void aHiddenWindowOrOneWithoutItsRootIsNotJudged_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("root");
        QTest::newRow("never shown") << false << true;
        QTest::newRow("no root yet") << true << false;
    }
    void aHiddenWindowOrOneWithoutItsRootIsNotJudged() {
        QFETCH(bool, shown);
        QFETCH(bool, root);
        World world;
        if (root)
            world.putRoot(false);
        if (shown)
            world.showAndAwaitAFrame();
        world.clock.advance(60s);
        QCOMPARE(world.failures.size(), 0);
        QCOMPARE(world.watch.state(), DrawingWatch::State::Watching);
    }

    void exposedAgainTheWindowHasItsPatienceAnew() {
        World world;
        world.putRoot(false);
        world.showAndAwaitAFrame();
        world.clock.advance(DrawingWatch::patience - DrawingWatch::checkInterval);
        world.view.hide();
        world.clock.advance(60s);
        QCOMPARE(world.failures.size(), 0);
        world.showAndAwaitAFrame();
        world.clock.advance(DrawingWatch::patience - DrawingWatch::checkInterval);
        QCOMPARE(world.failures.size(), 0);
        world.clock.advance(DrawingWatch::checkInterval);
        QCOMPARE(world.failures.size(), 1);
    }

    void aSceneGraphErrorCannotDrawAtOnce() {
        World world;
        emit world.view.sceneGraphError(QQuickWindow::ContextNotAvailable,
                                        QStringLiteral("Failed to create a D3D11 device"));
        QCOMPARE(world.failures.size(), 1);
        QCOMPARE(world.failures.at(0).at(0).toString(),
                 QStringLiteral("Failed to create a D3D11 device"));
        QCOMPARE(world.watch.state(), DrawingWatch::State::CannotDraw);
    }

    void oneColour_data() {
        QTest::addColumn<QImage>("frame");
        QTest::addColumn<bool>("oneColour");
        QImage flat(40, 30, QImage::Format_ARGB32_Premultiplied);
        flat.fill(QColor(0xf1, 0xf5, 0xf9));
        QImage lastPixel = flat;
        lastPixel.setPixelColor(39, 29, Qt::black);
        QImage firstPixel = flat;
        firstPixel.setPixelColor(0, 0, Qt::white);
        QTest::newRow("no frame") << QImage() << true;
        QTest::newRow("flat") << flat << true;
        QTest::newRow("its last pixel differs") << lastPixel << false;
        QTest::newRow("its first pixel differs") << firstPixel << false;
    }
    void oneColour() {
        QFETCH(QImage, frame);
        QFETCH(bool, oneColour);
        QCOMPARE(DrawingWatch::isOneColour(frame), oneColour);
    }
};

QTEST_MAIN(DrawingWatchTest)
#include "drawing_watch_test.moc"
