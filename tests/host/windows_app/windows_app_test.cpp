#include "deployed_windows_app.h"
#include "support/drawn_window.h"
#include "support/glyph_ink.h"
#include "support/reference_service.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <memory>

using Variables = DeployedWindowsApp::Variables;
Q_DECLARE_METATYPE(Variables)

namespace {
constexpr int startWait = 90000;
constexpr int exitWait = DeployedWindowsApp::exitWait;
// What a close may take at most: its guard ends the process 250 ms after the close began.
constexpr int closeWait = 1000;
const QString appVersion = QStringLiteral("3.1.1.0");

// The card sessions the service holds for an EOS ID.
Json sessionsOf(const Json& state, const QString& eosId) {
    Json found = Json::array();
    for (const Json& session : state.at("sessions"))
        if (session.value("eos_id", "") == eosId.toStdString())
            found.push_back(session);
    return found;
}
} // namespace

// The deployed Windows folder run under Wine against a reference service, as it ships: signed out
// it shows the sign-in card; signed in through the Windows credential store it shows the card, its
// symbols from the shipped font, and keeps the card session alive; a close ends it, whichever
// backend draws; a backend that cannot draw gives way to the software renderer, for good. The
// member here turned hiding on close off: these are about the start and the close sequence
// (windows_tray_test has the hiding).
class WindowsAppTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ReferenceService> m_service;
    DeployedWindowsApp m_deployed;
    QString m_app;

    int seeder(const QStringList& arguments, QByteArray* output = nullptr) {
        return m_deployed.seeder(arguments, output);
    }

    bool somchaiIsConnected() {
        const Json state = m_service->state();
        for (const Json& device : state.at("connectedDevices"))
            if (device.value("discordId", "") == ReferenceService::somchaiDiscordId.toStdString())
                return true;
        return false;
    }

    // The close button's request, and the process gone within a close's time with code 0.
    void closeAndExpectExitCodeZero(QProcess& app) {
        QCOMPARE(seeder({QStringLiteral("close")}), 0);
        QVERIFY2(app.waitForFinished(closeWait), "the app still ran a second after the close");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }

    QImage screenshot(const QString& name) {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QDir().mkpath(QStringLiteral(VELMORA_ARTIFACTS_DIR));
        screen.save(QStringLiteral(VELMORA_ARTIFACTS_DIR "/") + name);
        return screen;
    }

    // The stop button's ⏻, which none of Wine's fonts has, has the shape of the shipped font's.
    void expectTheShippedPowerSymbol(const QImage& screen) {
        const QColor red(0xDC, 0x26, 0x26); // Theme.red600
        // The button: the rows mostly of its red, as far as the red goes in them.
        QRect button;
        for (int y = 0; y < screen.height(); ++y) {
            int count = 0;
            int left = -1;
            int right = -1;
            for (int x = 0; x < screen.width(); ++x)
                if (screen.pixel(x, y) == red.rgb()) {
                    ++count;
                    left = left < 0 ? x : left;
                    right = x;
                }
            if (count > 200)
                button |= QRect(left, y, right - left + 1, 1);
        }
        QVERIFY2(!button.isEmpty(), "no stop button on the screen");
        // Inside its rounded corners.
        const GlyphInk shown = GlyphInk::firstIn(screen, button.adjusted(10, 0, -10, 0), red);
        const GlyphInk shipped = GlyphInk::drawn(
            m_deployed.folder() + QStringLiteral("/data/app_assets/" VELMORA_SYMBOL_FONT), U'⏻',
            15, Qt::white, red);
        QVERIFY(!shipped.isEmpty());
        // Wine's rasteriser puts a pixel here and there otherwise than FreeType's; a box, or
        // another font's glyph, is far from either.
        QVERIFY2(shown.likeness(shipped) > 0.6, qPrintable(shown.comparedWith(shipped)));
    }

    void expectSecondInstanceToExit(const QProcess& app) {
        QByteArray output;
        QCOMPARE(m_deployed.run({m_app}, &output), 0);
        QVERIFY2(output.contains("App is already running. Focusing existing instance."),
                 output.constData());
        QCOMPARE(app.state(), QProcess::Running);
    }

private slots:
    // A test that failed half-way leaves no app behind for the next one.
    void cleanup() { QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("-k")}); }

    void initTestCase() {
        m_service = std::make_unique<ReferenceService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorText()));
        const QString unready = m_deployed.prepare(*m_service);
        QVERIFY2(unready.isEmpty(), qPrintable(unready));
        m_app = m_deployed.app();
        QFile::remove(DeployedWindowsApp::memberDotEnv());
        QCOMPARE(seeder({QStringLiteral("sign-out")}), 0);
        // The close button ends the app whether or not the card session counts.
        QVERIFY(m_deployed.setPreference(QStringLiteral("window/hideOnClose"),
                                         QStringLiteral("false")));
    }

    void signedOutTheSignInCardShows() {
        const auto app = m_deployed.start({m_app}, QProcess::ForwardedChannels);
        QVERIFY2(app->waitForStarted(), qPrintable(app->errorString()));

        // The version check carries the app's version, as the card screen starts.
        const auto versionChecked = [this] {
            const Json state = m_service->state();
            for (const Json& version : state.at("recentVersionChecks"))
                if (version == appVersion.toStdString())
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(versionChecked(), startWait);
        QTRY_VERIFY_WITH_TIMEOUT(
            showsADrawnWindow(screenshot(QStringLiteral("windows-sign-in.png"))), 20000);

        // The first start wrote the member's own .env: a comment and the shipped settings as
        // comments, so that the shipped file stayed in force (the version check above reached
        // the service it names).
        QFile memberEnv(DeployedWindowsApp::memberDotEnv());
        QVERIFY2(memberEnv.open(QIODevice::ReadOnly),
                 qPrintable(DeployedWindowsApp::memberDotEnv()));
        const QByteArray text = memberEnv.readAll();
        QVERIFY2(text.startsWith("# Velmora: your own settings."), text.constData());
        for (const QByteArray& shipped : m_service->dotEnv().trimmed().split('\n'))
            QVERIFY2(text.contains("\n# " + shipped + "\n"), text.constData());

        expectSecondInstanceToExit(*app);
        closeAndExpectExitCodeZero(*app);
    }

    void signedInTheCardShowsAndTheSessionStaysAlive() {
        const QString eosId = ReferenceService::somchaiEosId;
        QVERIFY(m_deployed.seedSomchai(*m_service));

        const auto app = m_deployed.start({m_app}, QProcess::ForwardedChannels);
        QVERIFY2(app->waitForStarted(), qPrintable(app->errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(!sessionsOf(m_service->state(), eosId).empty(), startWait);
        const Json session = sessionsOf(m_service->state(), eosId).at(0);
        const QString hwid = QString::fromStdString(session.at("hwid").get<std::string>());
        QVERIFY2(hwid.startsWith(QStringLiteral("WIN-")), qPrintable(hwid));
        QCOMPARE(QString::fromStdString(session.at("app_version").get<std::string>()), appVersion);

        // The realtime link's handshake names the same device.
        const auto connectedAsThisDevice = [&] {
            const Json state = m_service->state();
            for (const Json& device : state.at("connectedDevices"))
                if (device.value("hwid", "") == hwid.toStdString() &&
                    device.value("discordId", "") ==
                        ReferenceService::somchaiDiscordId.toStdString())
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(connectedAsThisDevice(), 20000);

        // Each heartbeat moves the session's last-seen time; the starts at connection come in a
        // burst, the heartbeats 10 seconds apart.
        QList<qint64> seen;
        QList<qint64> gaps;
        for (QDeadlineTimer deadline(40000); gaps.size() < 2 && !deadline.hasExpired();) {
            QTest::qWait(250);
            const Json sessions = sessionsOf(m_service->state(), eosId);
            if (sessions.empty())
                continue;
            const qint64 lastSeen = sessions.at(0).at("last_seen").get<qint64>();
            if (!seen.isEmpty() && lastSeen - seen.last() > 2000)
                gaps.append(lastSeen - seen.last());
            if (seen.isEmpty() || seen.last() != lastSeen)
                seen.append(lastSeen);
        }
        QVERIFY2(gaps.size() >= 2, "fewer than two heartbeats in 40 seconds");
        for (const qint64 gap : gaps)
            QVERIFY2(gap >= 8500 && gap <= 11500, qPrintable(QString::number(gap)));

        const QImage card = screenshot(QStringLiteral("windows-card.png"));
        QVERIFY(showsADrawnWindow(card));
        expectTheShippedPowerSymbol(card);
        // The first run's record of its process is still there: the guard replaces it.
        expectSecondInstanceToExit(*app);
        closeAndExpectExitCodeZero(*app);
    }

    // With the backends whose render thread kept the process alive after the close, named on
    // the command line, which nothing overrides: signed in, the close ends the process within a
    // second with code 0, and the next start, as shipped, shows the window. The close button
    // (with hiding turned off) rather than the tray's quit: the close that hung came through the
    // window's own close, and the menu's round trip would eat into the second.
    void closingWhileSignedInEndsTheProcess_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Variables>("variables");
        QTest::newRow("shipped defaults") << QStringList{} << Variables{};
        QTest::newRow("Direct3D 11") << QStringList{"--graphics=d3d11"} << Variables{};
        QTest::newRow("OpenGL, threaded render loop")
            << QStringList{"--graphics=opengl"} << Variables{{"QSG_RENDER_LOOP", "threaded"}};
    }
    void closingWhileSignedInEndsTheProcess() {
        QFETCH(QStringList, arguments);
        QFETCH(Variables, variables);
        QVERIFY(m_deployed.seedSomchai(*m_service));
        // No link of an earlier run is left to be taken for this one's.
        QTRY_VERIFY_WITH_TIMEOUT(!somchaiIsConnected(), 20000);
        const auto app = m_deployed.start(QStringList{m_app} + arguments,
                                          QProcess::ForwardedChannels, variables);
        QVERIFY2(app->waitForStarted(), qPrintable(app->errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(somchaiIsConnected(), startWait);
        closeAndExpectExitCodeZero(*app);

        const auto next = m_deployed.start({m_app}, QProcess::MergedChannels);
        QVERIFY2(next->waitForStarted(), qPrintable(next->errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(
            showsADrawnWindow(screenshot(QStringLiteral("windows-next-start.png"))), startWait);
        QCOMPARE(next->state(), QProcess::Running);
        QVERIFY(!next->readAll().contains("App is already running"));
        closeAndExpectExitCodeZero(*next);
    }

    // Started as the member's session starts it (the Run value's --background): the card goes
    // online while no window shows, and a later start shows the window as every start does,
    // 500 × 600 and centred, with its size limits and its close guard.
    void aStartWithTheSessionShowsNoWindowUntilALaterStart() {
        const QString eosId = ReferenceService::somchaiEosId;
        QVERIFY(m_deployed.seedSomchai(*m_service));
        QTRY_VERIFY_WITH_TIMEOUT(!somchaiIsConnected(), 20000);
        const qint64 startedAt = QDateTime::currentMSecsSinceEpoch();
        const auto app =
            m_deployed.start({m_app, QStringLiteral("--background")}, QProcess::ForwardedChannels);
        QVERIFY2(app->waitForStarted(), qPrintable(app->errorString()));
        const auto seenSinceStart = [&] {
            for (const Json& session : sessionsOf(m_service->state(), eosId))
                if (session.at("last_seen").get<qint64>() >= startedAt)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(seenSinceStart() && somchaiIsConnected(), startWait);
        QTest::qWait(2000);
        QCOMPARE(app->state(), QProcess::Running);
        QVERIFY2(m_deployed.window().startsWith(QStringLiteral("shown=no ")),
                 qPrintable(m_deployed.window()));
        QVERIFY(!showsADrawnWindow(screenshot(QStringLiteral("windows-background-start.png"))));

        expectSecondInstanceToExit(*app);
        QTRY_VERIFY_WITH_TIMEOUT(m_deployed.window().startsWith(QStringLiteral("shown=yes ")),
                                 exitWait);
        const QStringList fields = m_deployed.window().split(u' ');
        QCOMPARE(fields.mid(1, 2), (QStringList{"client=500x600", "centred=yes"}));
        const QString outer = fields.value(3).mid(6);
        QCOMPARE(fields.value(4), QStringLiteral("min=") + outer);
        const QStringList outerSize = outer.split(u'x');
        QCOMPARE(fields.value(5), QStringLiteral("max=%1x%2")
                                      .arg(outerSize.value(0))
                                      .arg(outerSize.value(1).toInt() + 200));
        QTRY_VERIFY_WITH_TIMEOUT(
            showsADrawnWindow(screenshot(QStringLiteral("windows-background-raised.png"))),
            startWait);
        QVERIFY(seenSinceStart());
        closeAndExpectExitCodeZero(*app);
    }

    // At twice the size the 600-pixel card would reach past a screen 1000 pixels high: the window
    // and its smallest size keep within the screen's work area, and the card scrolls.
    void onAScreenSmallerThanTheWindowTheWindowKeepsWithinIt() {
        const auto setDpi = [this](int dpi) {
            return m_deployed.run({"reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels",
                                   "/t", "REG_DWORD", "/d", QString::number(dpi), "/f"});
        };
        QCOMPARE(setDpi(192), 0);
        const auto atUsualDpi = qScopeGuard([&] { setDpi(96); });
        const auto app = m_deployed.start({m_app}, QProcess::ForwardedChannels);
        QVERIFY2(app->waitForStarted(), qPrintable(app->errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(m_deployed.window().startsWith(QStringLiteral("shown=yes ")),
                                 startWait);
        const QStringList fields = m_deployed.window().split(u' ');
        const auto sizeOf = [&fields](int field) {
            const QStringList size = fields.value(field).section(u'=', 1).split(u'x');
            return QSize(size.value(0).toInt(), size.value(1).toInt());
        };
        const QSize client = sizeOf(1), outer = sizeOf(3), minimum = sizeOf(4), work = sizeOf(6);
        QVERIFY2(work.height() < 1200 && client.width() >= 1000, qPrintable(fields.join(u' ')));
        QVERIFY2(outer.height() <= work.height() && outer.width() <= work.width(),
                 qPrintable(fields.join(u' ')));
        QVERIFY2(minimum.height() <= work.height(), qPrintable(fields.join(u' ')));
        closeAndExpectExitCodeZero(*app);
    }

    // Wine's Direct3D 11 cannot compile Qt Quick's shaders: it presents the clear colour only.
    void aBackendThatCannotDrawGivesWayToTheSoftwareRendererForGood() {
        QCOMPARE(seeder({QStringLiteral("preference"), QStringLiteral("graphics/backend"),
                         QStringLiteral("d3d11")}),
                 0);
        const auto failing = m_deployed.start({m_app}, QProcess::MergedChannels);
        QVERIFY2(failing->waitForStarted(), qPrintable(failing->errorString()));
        // It starts the app again in software and ends.
        QVERIFY2(failing->waitForFinished(startWait), "the app did not give up on Direct3D 11");
        QCOMPARE(failing->exitCode(), 0);
        const QByteArray said = failing->readAll();
        QCOMPARE(said.count("Qt Quick cannot draw with Direct3D 11"), 1);
        QCOMPARE(m_deployed.preference(QStringLiteral("graphics/backend")),
                 QStringLiteral("software"));
        QTRY_VERIFY_WITH_TIMEOUT(
            showsADrawnWindow(screenshot(QStringLiteral("windows-fallback.png"))), startWait);
        QCOMPARE(seeder({QStringLiteral("close")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(seeder({QStringLiteral("has-window")}) == 1, exitWait);

        // The next start draws in software at once, and stays the process that was started. The
        // shipped build tells which renderer it chose only to a member who asks for debug lines.
        const auto next =
            m_deployed.start({m_app, QStringLiteral("--debug-log")}, QProcess::MergedChannels);
        QVERIFY2(next->waitForStarted(), qPrintable(next->errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(
            showsADrawnWindow(screenshot(QStringLiteral("windows-after-fallback.png"))), startWait);
        QCOMPARE(next->state(), QProcess::Running);
        closeAndExpectExitCodeZero(*next);
        const QByteArray nextSaid = next->readAll();
        QVERIFY2(nextSaid.contains("Qt Quick draws with the software renderer (the setting "
                                   "graphics/backend)"),
                 nextSaid.constData());
        QVERIFY(!nextSaid.contains("cannot draw"));
        QCOMPARE(seeder({QStringLiteral("preference"), QStringLiteral("graphics/backend"),
                         QStringLiteral("auto")}),
                 0);
    }
};

QTEST_MAIN(WindowsAppTest)
#include "windows_app_test.moc"
