/*
 * Drives the engine through its C interface and checks what comes back: the entry it picks, the
 * exit codes of its run, the next-frame callback, its registrars and its message delegates. The
 * entry does not run while the engine is made, but once the event loop turns. So a test first
 * registers plug-ins or callbacks, then lets the loop turn, either by waiting for the root or by
 * velmora_engine_run. What the entry received is read back from properties it left on the root
 * item, since that item is what both sides can see.
 */
#include "engine/plugins/url_launcher/url_launcher_plugin.h"
#include "engine_under_test.h"
#include "platform/url_launcher.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {
class FakeUrlLauncher : public UrlLauncher {
public:
    // Not called by these tests: they tell launchers apart by address alone.
    QCoro::Task<bool> launch(const QUrl&) override { co_return true; }
};

// The user data of recordFrame. The engine pointer must be set before the callback can run,
// because recordFrame follows it without a check.
struct FrameRecord {
    int calls = 0;
    bool rootWasInPlace = false;
    EngineUnderTest* engine = nullptr;
};

// The root is looked up at the moment of the call and the field is overwritten each time, so with
// one call it describes that call, not the state when the test reads it.
void recordFrame(void* data) {
    auto* record = static_cast<FrameRecord*>(data);
    ++record->calls;
    record->rootWasInPlace = record->engine->root() != nullptr;
}

// Null when the entry did not put the root in place in time.
QQuickItem* waitForRoot(const EngineUnderTest& engine) {
    // qWaitFor processes events while it polls, and that is what lets the entry run. After 500 ms
    // without a root it gives up, and the caller's QVERIFY stops the test before the pointer is
    // used.
    return QTest::qWaitFor([&engine] { return engine.root() != nullptr; }, 500) ? engine.root()
                                                                                : nullptr;
}
} // namespace

class EngineTest : public QObject {
    Q_OBJECT
private slots:
    void entryReceivesItsContext() {
        // A flag, an argument with a space and one outside ASCII: they must arrive as three
        // entries, neither split at the space nor garbled when the bytes are decoded as UTF-8.
        const QList<QByteArray> arguments{"--flag", "two words", "ไทย"};
        EngineUnderTest engine({}, arguments, "/opt/velmora test/data/app_assets", 320, 240);
        QVERIFY(engine.controller);
        QVERIFY(!engine.root()); // the entry waits for the loop, so the host can add plug-ins

        QQuickItem* root = waitForRoot(engine);
        QVERIFY(root);
        QCOMPARE(root->property("entryName").toString(), QStringLiteral("default"));
        QCOMPARE(root->property("assetDirectory").toString(),
                 QStringLiteral("/opt/velmora test/data/app_assets"));
        QCOMPARE(root->property("entryArguments").toStringList(),
                 (QStringList{"--flag", "two words", "ไทย"}));
        QCOMPARE(engine.window()->size(), QSize(320, 240));
        QCOMPARE(root->size(), QSizeF(320, 240));
        // The root has to follow later changes of the window's size too, not just start at it. The
        // new size may reach the root through events, so the comparison is retried while the loop
        // turns.
        engine.window()->show();
        engine.window()->resize(400, 300);
        QTRY_COMPARE_WITH_TIMEOUT(root->size(), QSizeF(400, 300), 500);
    }

    void entryIsChosenByName_data() {
        QTest::addColumn<QByteArray>("entryPoint");
        QTest::addColumn<QString>("entryName");
        // EngineUnderTest passes an empty name on as a null pointer, and the engine then runs
        // velmora_app_main, which reports "default". The second row names the exported symbol, but
        // expects the word that this entry reports.
        QTest::newRow("default entry") << QByteArray() << QStringLiteral("default");
        QTest::newRow("named entry") << QByteArray("test_named_entry") << QStringLiteral("named");
    }
    void entryIsChosenByName() {
        QFETCH(QByteArray, entryPoint);
        QFETCH(QString, entryName);
        EngineUnderTest engine(entryPoint);
        QQuickItem* root = waitForRoot(engine);
        QVERIFY(root);
        QCOMPARE(root->property("entryName").toString(), entryName);
    }

    void missingModuleOrEntryGivesNoEngine_data() {
        QTest::addColumn<QByteArray>("modulePath");
        QTest::addColumn<QByteArray>("entryPoint");
        QTest::newRow("no module") << QByteArray("/nonexistent/data/app.so") << QByteArray();
        QTest::newRow("no such entry")
            << QByteArray(ENGINE_TEST_MODULE) << QByteArray("no_such_entry");
    }
    void missingModuleOrEntryGivesNoEngine() {
        QFETCH(QByteArray, modulePath);
        QFETCH(QByteArray, entryPoint);
        // Filled in by hand because EngineUnderTest goes on to look for the window of its
        // controller, and here there is no controller.
        const VelmoraEngineProject project{"/tmp",
                                           nullptr,
                                           modulePath.constData(),
                                           entryPoint.isEmpty() ? nullptr : entryPoint.constData(),
                                           0,
                                           nullptr,
                                           0,
                                           0};
        VelmoraEngine* engine = velmora_engine_create(&project);
        QVERIFY(!engine);
        // A null engine is accepted and gives a null controller. This lets a host nest the two
        // create calls and check only the outer result.
        QVERIFY(!velmora_view_controller_create(100, 100, engine));
    }

    // The entry throws once the run has started. The exception must not leave the C function, but
    // become its return value 1.
    void failingEntryEndsTheRunWithOne() {
        EngineUnderTest engine("test_failing_entry");
        QCOMPARE(velmora_engine_run(engine.engine), 1);
    }

    void closedViewEndsTheRunWithZero() {
        EngineUnderTest engine;
        // Queued before the run, the timer fires only when velmora_engine_run turns the loop, so
        // the window closes during the run and not before it.
        QTimer::singleShot(0, engine.window(), [&engine] {
            engine.window()->show();
            engine.window()->close();
        });
        QCOMPARE(velmora_engine_run(engine.engine), 0);
        // handle() only looks at the native window, whereas winId() would create one again and
        // hide that it was gone.
        QVERIFY(!engine.window()->handle());
    }

    void quitEndsTheRunWithItsCode() {
        EngineUnderTest engine;
        // The code 7 differs from the 0 of a closed view and the 1 of a failing entry, so it can
        // only have come from this call.
        QTimer::singleShot(0, engine.window(),
                           [&engine] { velmora_engine_quit(engine.engine, 7); });
        QCOMPARE(velmora_engine_run(engine.engine), 7);
    }

    // A hidden view presents nothing, yet a host that waits for the first frame before showing the
    // window needs the callback. It must therefore come without a presented frame, but not before
    // the root exists, even though the redraw is requested earlier.
    void hiddenViewCountsItsFrameOnceTheRootIsInPlace() {
        EngineUnderTest engine;
        FrameRecord record;
        record.engine = &engine;
        velmora_engine_set_next_frame_callback(engine.engine, recordFrame, &record);
        velmora_view_controller_force_redraw(engine.controller);

        QTRY_COMPARE_WITH_TIMEOUT(record.calls, 1, 500);
        QVERIFY(record.rootWasInPlace);
        // The callback is spent after one call: a second redraw, given 50 ms to take effect, must
        // leave the count at 1.
        velmora_view_controller_force_redraw(engine.controller);
        QTest::qWait(50);
        QCOMPARE(record.calls, 1);
    }

    void shownViewRunsTheCallbackWithTheNextPresentedFrame() {
        EngineUnderTest engine;
        QVERIFY(waitForRoot(engine));
        engine.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(engine.window()));
        QTest::qWait(50); // the frames of the exposure itself
        // Counts from here on, after the exposure has settled, so its frames are not mistaken for
        // those the test causes.
        QSignalSpy frames(engine.window(), &QQuickWindow::frameSwapped);

        FrameRecord record;
        record.engine = &engine;
        // Setting the callback requests no frame by itself. With a shown view it stays pending
        // until something is drawn, here by the forced redraw below.
        velmora_engine_set_next_frame_callback(engine.engine, recordFrame, &record);
        QTest::qWait(50);
        QCOMPARE(frames.count(), 0); // nothing changed, so nothing was drawn
        QCOMPARE(record.calls, 0);

        velmora_view_controller_force_redraw(engine.controller);
        QTRY_COMPARE_WITH_TIMEOUT(record.calls, 1, 1000);
        QVERIFY(frames.count() >= 1);
        // More than one frame may have been swapped by now, so the next step compares with this
        // count instead of a fixed number. A further frame must appear while the callback count
        // stays at 1.
        const int framesAtCallback = frames.count();
        velmora_view_controller_force_redraw(engine.controller);
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() > framesAtCallback, 1000);
        QCOMPARE(record.calls, 1);
    }

    void clearedCallbackDoesNotRun() {
        EngineUnderTest engine;
        FrameRecord record;
        record.engine = &engine;
        velmora_engine_set_next_frame_callback(engine.engine, recordFrame, &record);
        // A null callback replaces the pending one, so the redraw and the arrival of the root find
        // nothing to call. The wait after the root leaves time for a late call to show up.
        velmora_engine_set_next_frame_callback(engine.engine, nullptr, nullptr);
        velmora_view_controller_force_redraw(engine.controller);
        QVERIFY(waitForRoot(engine));
        QTest::qWait(50);
        QCOMPARE(record.calls, 0);
    }

    void moduleReachesTheRegisteredServices_data() {
        QTest::addColumn<bool>("registerFake");
        QTest::newRow("the plug-in's launcher") << false;
        QTest::newRow("a fake in its place") << true;
    }
    // Services are registered before the loop turns, because the entry looks the launcher up when
    // it runs. The fake is added through another plug-in's registrar and must still replace the
    // first launcher, so the registrars share one set of services and the later addition wins.
    void moduleReachesTheRegisteredServices() {
        QFETCH(bool, registerFake);
        EngineUnderTest engine;
        VelmoraPluginRegistrar* handle =
            velmora_engine_get_registrar_for_plugin(engine.engine, "UrlLauncherPlugin");
        velmora_url_launcher_plugin_register(handle);
        // Held to the end of the test, so the plug-in's launcher stays alive and its address
        // cannot be taken by the fake.
        const auto registered = PluginRegistrar::fromHandle(handle).services().find<UrlLauncher>();
        QVERIFY(registered);
        auto fake = std::make_shared<FakeUrlLauncher>();
        if (registerFake)
            engine.registrar("TestPlugin").services().add<UrlLauncher>(fake);

        const quintptr expected = registerFake ? quintptr(fake.get()) : quintptr(registered.get());
        QQuickItem* root = waitForRoot(engine);
        QVERIFY(root);
        QCOMPARE(root->property("urlLauncherAddress").value<quintptr>(), expected);
    }

    // The same name must give the same handle and another name another one, while the registrar's
    // view is the engine's one window.
    void registrarIsOnePerName() {
        EngineUnderTest engine;
        QCOMPARE(velmora_engine_get_registrar_for_plugin(engine.engine, "A"),
                 velmora_engine_get_registrar_for_plugin(engine.engine, "A"));
        QVERIFY(velmora_engine_get_registrar_for_plugin(engine.engine, "A") !=
                velmora_engine_get_registrar_for_plugin(engine.engine, "B"));
        QCOMPARE(&engine.registrar("A").view(), engine.window());
    }

    void topLevelMessagesGoToTheFirstDelegateThatHandlesThem_data() {
        QTest::addColumn<uint>("message");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<qint64>("result");
        QTest::newRow("first delegate's") << 0x10u << true << qint64(7);
        QTest::newRow("second delegate's") << 0x11u << true << qint64(8);
        QTest::newRow("nobody's") << 0x12u << false << qint64(-1);
    }
    // Delegate A answers only 0x10, B anything but 0x12. For 0x10 the result is 7 although B would
    // have said 8, so the order of registration decides and B is not even asked. For 0x11 A
    // declines and B gives 8. For 0x12 both decline.
    void topLevelMessagesGoToTheFirstDelegateThatHandlesThem() {
        QFETCH(uint, message);
        QFETCH(bool, handled);
        QFETCH(qint64, result);
        EngineUnderTest engine;
        QList<uint> offered;
        engine.registrar("A").addTopLevelMessageDelegate(
            [&offered](const VelmoraTopLevelMessage& m) -> std::optional<intptr_t> {
                offered.append(m.message);
                return m.message == 0x10 ? std::optional<intptr_t>(7) : std::nullopt;
            });
        engine.registrar("B").addTopLevelMessageDelegate(
            [&offered](const VelmoraTopLevelMessage& m) -> std::optional<intptr_t> {
                offered.append(m.message);
                return m.message != 0x12 ? std::optional<intptr_t>(8) : std::nullopt;
            });

        const VelmoraTopLevelMessage offer{nullptr, message, 0, 0};
        // Starts at a value neither delegate returns. When nobody handles the message it must
        // still be -1, so the call leaves the result untouched.
        intptr_t answer = -1;
        QCOMPARE(
            velmora_view_controller_handle_top_level_message(engine.controller, &offer, &answer),
            handled);
        QCOMPARE(qint64(answer), result);
        QCOMPARE(offered.size(), message == 0x10 ? 1 : 2);
    }
};

QTEST_MAIN(EngineTest)
#include "engine_test.moc"
