/*
 * Tests the plug-ins through the path a host and a module use: register the plug-in on a registrar
 * by its C function, then find its service by interface. Each test has an engine of its own, so no
 * service is left over from another. The services are looked up right after registration, without
 * waiting for the module's entry.
 */
#include "engine/plugins/connectivity/connectivity_plugin.h"
#include "engine/plugins/screen_info/screen_info_plugin.h"
#include "engine/plugins/url_launcher/url_launcher_plugin.h"
#include "engine_under_test.h"
#include "platform/connectivity.h"
#include "platform/screen_info.h"
#include "platform/url_launcher.h"
#include "support/run_task.h"

#include <QScreen>
#include <QTest>

class PluginsTest : public QObject {
    Q_OBJECT
private slots:
    void urlLauncherOpensOnlyWebPages_data() {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("local file") << QUrl("file:///etc/passwd");
        QTest::newRow("script") << QUrl("javascript:alert(1)");
        QTest::newRow("mail") << QUrl("mailto:someone@example.com");
        QTest::newRow("other protocol") << QUrl("ftp://example.com/file");
        QTest::newRow("no host") << QUrl("https:///profile");
        QTest::newRow("not a URL") << QUrl();
    }
    void urlLauncherOpensOnlyWebPages() {
        QFETCH(QUrl, url);
        EngineUnderTest engine;
        auto& registrar = engine.registrar("UrlLauncherPlugin");
        velmora_url_launcher_plugin_register(registrar.handle());
        const auto launcher = registrar.services().find<UrlLauncher>();
        QVERIFY(launcher);
        // A refused address is an ordinary false result, not an exception.
        QCOMPARE(runTask(launcher->launch(url)), false);
    }

    void connectivityReportsTheMachinesNetwork() {
        EngineUnderTest engine;
        auto& registrar = engine.registrar("ConnectivityPlugin");
        velmora_connectivity_plugin_register(registrar.handle());
        const auto connectivity = registrar.services().find<Connectivity>();
        QVERIFY(connectivity);

        // With or without a backend on this machine: one or more kinds, "none" only alone.
        const Connectivity::Kinds kinds = connectivity->currentKinds();
        QVERIFY(!kinds.isEmpty());
        QVERIFY(!kinds.contains(Connectivity::Kind::None) || kinds.size() == 1);
    }

    void screenInfoDescribesTheScreens() {
        EngineUnderTest engine;
        auto& registrar = engine.registrar("ScreenInfoPlugin");
        velmora_screen_info_plugin_register(registrar.handle());
        const auto screens = registrar.services().find<ScreenInfo>();
        QVERIFY(screens);

        const DisplayInfo primary = screens->primaryDisplay();
        const QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(primary.name, screen->name());
        QCOMPARE(primary.geometry, screen->geometry());
        // The comparison above would also hold if both rectangles were empty, so this makes sure
        // there was something to compare.
        QVERIFY(!primary.geometry.isEmpty());
        QCOMPARE(screens->displays().size(), QGuiApplication::screens().size());
        // The first display in the list must be the primary one, since it is compared with the
        // primary screen.
        QCOMPARE(screens->displays().first().availableGeometry, screen->availableGeometry());
    }
};

QTEST_MAIN(PluginsTest)
#include "plugins_test.moc"
