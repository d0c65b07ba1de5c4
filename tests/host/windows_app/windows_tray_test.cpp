#include "deployed_windows_app.h"
#include "notifications/card_notifications.h"
#include "shell/tray_controller.h"
#include "support/drawn_window.h"
#include "support/reference_service.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {
constexpr int startWait = 90000;
constexpr int exitWait = DeployedWindowsApp::exitWait;
// Wine shows a balloon 2 s after it was asked for, and for at least 10 s.
constexpr int balloonWait = 8000;
// Wine takes 2 s to take an icon out: it waits for the icon's X window to withdraw.
constexpr int iconGoneWait = 10000;
const QString eosId = ReferenceService::somchaiEosId;
// How long the unseen app's processor time is measured, and the share of one processor below
// which it rests.
constexpr int restWindow = 10000;
constexpr double restingShare = 0.01;

// Where an icon of Wine's tray is on the screen, and the size of the image drawn in its middle.
struct TrayIconPlace {
    QRect rect;
    int imageSize = 0;
};

// A Windows program's printed lines, which end in "\r\n".
QStringList linesOf(const QByteArray& output) {
    QStringList lines;
    for (const QString& line : QString::fromUtf8(output).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    return lines;
}

// The processor time a Linux process has used so far, all its threads together.
std::optional<double> cpuSecondsOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The name in brackets may hold spaces; utime and stime are the 12th and 13th fields after.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / sysconf(_SC_CLK_TCK);
}

std::optional<Json> rowOf(const Json& rows, const char* key, const QString& value) {
    for (const Json& row : rows)
        if (row.value(key, Json()) == value.toStdString())
            return row;
    return std::nullopt;
}
} // namespace

// The deployed Windows app under Wine with the icon it puts into Wine's tray, against a reference
// service whose clock the test moves: signed in, the close only hides the window while the card
// session goes on, and the icon brings it back or quits; a claim while hidden shows its balloon;
// signed out, the close ends the app. The slots run in order, each on what the one before left.
class WindowsTrayTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ReferenceService> m_service;
    DeployedWindowsApp m_deployed;

    int seeder(const QStringList& arguments, QByteArray* output = nullptr) {
        return m_deployed.seeder(arguments, output);
    }

    QList<TrayIconPlace> trayIcons() {
        QByteArray output;
        if (seeder({QStringLiteral("tray")}, &output) != 0)
            return {};
        static const QRegularExpression line(
            QStringLiteral("^icon=(-?\\d+),(-?\\d+),(\\d+)x(\\d+) size=(\\d+)$"));
        QList<TrayIconPlace> icons;
        for (const QString& text : linesOf(output)) {
            const QRegularExpressionMatch match = line.match(text);
            if (match.hasMatch())
                icons.append({QRect(match.captured(1).toInt(), match.captured(2).toInt(),
                                    match.captured(3).toInt(), match.captured(4).toInt()),
                              match.captured(5).toInt()});
        }
        return icons;
    }

    // The tooltips and balloons the shell shows; with `point`, once the pointer on the icon
    // brought its tooltip.
    QStringList trayTips(bool point = false) {
        QByteArray output;
        QStringList arguments{QStringLiteral("tray-tips")};
        if (point)
            arguments.append(QStringLiteral("point"));
        if (seeder(arguments, &output) != 0)
            return {QStringLiteral("(the tray has no icon)")};
        return linesOf(output);
    }

    // Whether the screen shows the app's logo in the middle of the icon's window, as the shell
    // draws it: scaled into its small icon size, over the tray's background.
    bool showsTheLogo(const TrayIconPlace& icon) {
        const QImage shown =
            QGuiApplication::primaryScreen()
                ->grabWindow(0, icon.rect.x(), icon.rect.y(), icon.rect.width(), icon.rect.height())
                .toImage()
                .convertToFormat(QImage::Format_ARGB32);
        QDir().mkpath(QStringLiteral(VELMORA_ARTIFACTS_DIR));
        shown.save(QStringLiteral(VELMORA_ARTIFACTS_DIR "/windows-tray-icon.png"));
        const QImage logo = QImage(qEnvironmentVariable("VELMORA_WINDOWS_DIST") +
                                   QStringLiteral("/data/app_assets/assets/logo.png"))
                                .scaled(icon.imageSize, icon.imageSize, Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
        if (logo.isNull() || shown.width() < logo.width() || shown.height() < logo.height())
            return false;
        const QPoint origin((shown.width() - logo.width()) / 2,
                            (shown.height() - logo.height()) / 2);
        qint64 difference = 0;
        int compared = 0;
        for (int y = 0; y < logo.height(); ++y)
            for (int x = 0; x < logo.width(); ++x) {
                const QColor expected = logo.pixelColor(x, y);
                if (expected.alpha() < 250)
                    continue;
                const QColor seen = shown.pixelColor(origin + QPoint(x, y));
                difference += qAbs(seen.red() - expected.red()) +
                              qAbs(seen.green() - expected.green()) +
                              qAbs(seen.blue() - expected.blue());
                ++compared;
            }
        return compared > logo.width() * logo.height() / 2 && difference / (3 * compared) < 24;
    }

    bool somchaiIsConnected() {
        return rowOf(m_service->state().at("connectedDevices"), "discordId",
                     ReferenceService::somchaiDiscordId)
            .has_value();
    }

    // The card session the service holds for the member, if any.
    std::optional<Json> heldSession() {
        return rowOf(m_service->state().at("sessions"), "eos_id", eosId);
    }

    Json somchai() { return rowOf(m_service->state().at("players"), "eos_id", eosId).value(); }

    // Started signed in, with the card online and its icon in the tray.
    std::unique_ptr<QProcess> startOnline() {
        // No link of an earlier run is left to be taken for this one's.
        if (!QTest::qWaitFor([this] { return !somchaiIsConnected(); }, 20000))
            return nullptr;
        auto app = m_deployed.start({m_deployed.app()}, QProcess::ForwardedChannels);
        if (!app->waitForStarted() ||
            !QTest::qWaitFor([this] { return somchaiIsConnected() && heldSession(); }, startWait) ||
            !QTest::qWaitFor([this] { return trayIcons().size() == 1; }, 20000))
            return nullptr;
        return app;
    }

    // The close button's request, and the window hidden while the app runs on.
    void closeAndExpectHidden(const QProcess& app) {
        QCOMPARE(seeder({QStringLiteral("close")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(m_deployed.window().startsWith(QStringLiteral("shown=no ")),
                                  qPrintable(m_deployed.window()), exitWait);
        QCOMPARE(app.state(), QProcess::Running);
    }

    void expectShown() {
        QTRY_VERIFY2_WITH_TIMEOUT(m_deployed.window().startsWith(QStringLiteral("shown=yes ")),
                                  qPrintable(m_deployed.window()), exitWait);
        QTRY_VERIFY_WITH_TIMEOUT(
            showsADrawnWindow(QGuiApplication::primaryScreen()->grabWindow(0).toImage()), exitWait);
    }

    // The menu's items by place (Wine keeps a menu's items in the process that made it, so
    // they are read in the plug-in's own test): "เปิดการ์ด", "หยุดออนไลน์", "ออกจาก Velmora".
    bool pickFromTrayMenu(int place) {
        QStringList keys(place, QStringLiteral("down"));
        keys.append(QStringLiteral("return"));
        return seeder(QStringList{QStringLiteral("tray-menu")} + keys) == 0;
    }

private slots:
    void initTestCase() {
        // The test moves the service's clock half an hour at once: no heartbeat comes in
        // between, and the session stays held.
        m_service = std::make_unique<ReferenceService>(
            ReferenceService::Settings{{"SESSION_TIMEOUT_SECONDS", "3600"}});
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorText()));
        const QString unready = m_deployed.prepare(*m_service);
        QVERIFY2(unready.isEmpty(), qPrintable(unready));
        QFile::remove(DeployedWindowsApp::memberDotEnv());
        // As shipped, and before the member was ever told that the close only hid the window.
        QVERIFY(m_deployed.setPreference(TrayController::hideOnCloseKey, QStringLiteral("true")));
        QVERIFY(m_deployed.setPreference(TrayController::hiddenNoticeShownKey,
                                         QStringLiteral("false")));
        QVERIFY(m_deployed.seedSomchai(*m_service));
    }

    // A test that failed half-way leaves no app behind for the next one.
    void cleanup() { QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("-k")}); }

    // The prefix is left signed out, as the other tests of the Windows app expect to find it.
    void cleanupTestCase() { QCOMPARE(seeder({QStringLiteral("sign-out")}), 0); }

    void signedInTheCloseHidesTheWindowBehindTheTrayIcon() {
        const auto app = startOnline();
        QVERIFY2(app, "the app did not go online with its icon in the tray");
        const TrayIconPlace icon = trayIcons().constFirst();
        QTRY_VERIFY_WITH_TIMEOUT(showsTheLogo(icon), 10000);
        const QString toolTip =
            TrayController::toolTipText(true, false, somchai().at("points").get<qint64>());
        QTRY_VERIFY2_WITH_TIMEOUT(trayTips(true).contains(toolTip),
                                  qPrintable(trayTips().join(" | ")), 20000);

        // The close hides the window; the card session goes on, with its heartbeats.
        closeAndExpectHidden(*app);
        QCOMPARE(seeder({QStringLiteral("has-window")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(trayTips().contains(TrayController::hiddenNoticeText()),
                                  qPrintable(trayTips().join(" | ")), balloonWait);
        const qint64 hiddenAt = m_service->state().at("serverNow").get<qint64>() * 1000;
        QTRY_VERIFY_WITH_TIMEOUT(
            heldSession() && heldSession()->at("last_seen").get<qint64>() > hiddenAt, 20000);
        QVERIFY(somchaiIsConnected());
        QCOMPARE(trayIcons().size(), 1);

        // A click on the icon brings the window back.
        QCOMPARE(seeder({QStringLiteral("tray-click")}), 0);
        expectShown();

        // The member was told once: the next close hides without a word.
        QTRY_VERIFY_WITH_TIMEOUT(!trayTips().contains(TrayController::hiddenNoticeText()), 30000);
        closeAndExpectHidden(*app);
        QVERIFY(!QTest::qWaitFor(
            [this] { return trayTips().contains(TrayController::hiddenNoticeText()); },
            balloonWait));

        // A second start brings it back too, as it would a window in sight.
        QByteArray output;
        QCOMPARE(m_deployed.run({m_deployed.app()}, &output), 0);
        QVERIFY2(output.contains("App is already running. Focusing existing instance."),
                 output.constData());
        expectShown();
        closeAndExpectHidden(*app);

        // The menu opens the card, and quits: the process ends and takes its icon along.
        QVERIFY(pickFromTrayMenu(1));
        expectShown();
        closeAndExpectHidden(*app);
        QVERIFY(pickFromTrayMenu(3));
        QVERIFY2(app->waitForFinished(exitWait), "the app still ran after the menu's quit");
        QCOMPARE(app->exitStatus(), QProcess::NormalExit);
        QCOMPARE(app->exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(trayIcons().isEmpty(), iconGoneWait);
    }

    // The claim's time is measured on the service's clock, which every reply's Date tells: moved
    // past the session's 29:50, the next heartbeat brings the claim.
    void aClaimWhileHiddenShowsItsBalloon() {
        const auto app = startOnline();
        QVERIFY2(app, "the app did not go online with its icon in the tray");
        closeAndExpectHidden(*app);

        const Json before = somchai();
        const qint64 lastClaim = before.value("last_claim_at", Json(0)).is_number()
                                     ? before.at("last_claim_at").get<qint64>()
                                     : 0;
        const qint64 due =
            std::max(heldSession()->at("counting_since").get<qint64>(), lastClaim) + 1'790'000;
        const qint64 now = m_service->state().at("serverNow").get<qint64>() * 1000;
        m_service->admin(QStringLiteral("/clock/advance"), {{"seconds", (due - now) / 1000 + 2}});

        QTRY_VERIFY_WITH_TIMEOUT(somchai().value("last_claim_at", Json()) !=
                                     before.value("last_claim_at", Json()),
                                 30000);
        const qint64 total = somchai().at("points").get<qint64>();
        const QString credited =
            CardNotifications::pointsCreditedText(total - before.at("points").get<qint64>(), total);
        QTRY_VERIFY2_WITH_TIMEOUT(trayTips().contains(credited), qPrintable(trayTips().join(" | ")),
                                  balloonWait);
        QCOMPARE(app->state(), QProcess::Running);
    }

    // Out of sight, hidden to the tray or minimised, the card rests: no per-second texts, pulse
    // or frames, only the heartbeat, so the app's process takes next to no processor time; in
    // sight again, it draws.
    void anUnseenWindowRests_data() {
        // The seeder's command that takes the window out of sight, what its line about the
        // window then says, and the command that brings it back.
        QTest::addColumn<QString>("away");
        QTest::addColumn<QString>("unseen");
        QTest::addColumn<QString>("back");
        QTest::newRow("hidden to the tray")
            << QStringLiteral("close") << QStringLiteral("shown=no ")
            << QStringLiteral("tray-click");
        QTest::newRow("minimised") << QStringLiteral("minimise") << QStringLiteral(" minimised=yes")
                                   << QStringLiteral("restore");
    }

    void anUnseenWindowRests() {
        QFETCH(QString, away);
        QFETCH(QString, unseen);
        QFETCH(QString, back);
        const auto app = startOnline();
        QVERIFY2(app, "the app did not go online with its icon in the tray");
        expectShown();
        QCOMPARE(seeder({away}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(m_deployed.window().contains(unseen),
                                  qPrintable(m_deployed.window()), exitWait);
        // The view lets go of what it drew with.
        QTest::qWait(2000);

        const std::optional<double> before = cpuSecondsOf(app->processId());
        QVERIFY2(before, "the app's process has no /proc entry");
        QTest::qWait(restWindow);
        const std::optional<double> after = cpuSecondsOf(app->processId());
        QVERIFY(after);
        // A card that still ticks out of sight draws its texts anew every second, in software.
        const double share = (*after - *before) / (restWindow / 1000.0);
        qInfo("The unseen app used %.1f%% of a processor", share * 100);
        QVERIFY2(share < restingShare, "the unseen app did not rest");

        QCOMPARE(seeder({back}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(m_deployed.window().endsWith(QStringLiteral(" minimised=no")),
                                  qPrintable(m_deployed.window()), exitWait);
        expectShown();
        QCOMPARE(app->state(), QProcess::Running);
    }

    // Signed out, the icon says so, and the close ends the app, icon and all.
    void signedOutTheCloseEndsTheApp() {
        QCOMPARE(seeder({QStringLiteral("sign-out")}), 0);
        const auto app = m_deployed.start({m_deployed.app()}, QProcess::ForwardedChannels);
        QVERIFY2(app->waitForStarted(), qPrintable(app->errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(
            showsADrawnWindow(QGuiApplication::primaryScreen()->grabWindow(0).toImage()),
            startWait);
        QVERIFY2(QTest::qWaitFor([this] { return trayIcons().size() == 1; }, 20000),
                 "the app put no icon into the tray");
        const QString toolTip = TrayController::toolTipText(false, false, std::nullopt);
        QTRY_VERIFY2_WITH_TIMEOUT(trayTips(true).contains(toolTip),
                                  qPrintable(trayTips().join(" | ")), 20000);

        QCOMPARE(seeder({QStringLiteral("close")}), 0);
        QVERIFY2(app->waitForFinished(exitWait), "the app still ran after the close");
        QCOMPARE(app->exitStatus(), QProcess::NormalExit);
        QCOMPARE(app->exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(trayIcons().isEmpty(), iconGoneWait);
    }
};

QTEST_MAIN(WindowsTrayTest)
#include "windows_tray_test.moc"
