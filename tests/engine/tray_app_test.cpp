#include "copied_app.h"
#include "session/auth_session.h"
#include "shell/tray_controller.h"
#include "support/panel_host.h"
#include "support/recording_notifications.h"
#include "support/recording_status_notifier_watcher.h"
#include "support/run_task.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLocale>
#include <QTest>
#include <algorithm>
#include <optional>

namespace {
constexpr int startWait = 15000;
constexpr int busWait = 5000;

const QStringList menuLabels = {QStringLiteral("เปิดการ์ด"), QStringLiteral("หยุดออนไลน์"),
                                QStringLiteral("ออกจาก Velmora")};
enum MenuEntryIndex { openEntry, stopOnlineEntry, quitEntry };

// The bus name of the tray item the process `pid` shows; empty while it shows none.
QString trayItemOf(qint64 pid) {
    const QString prefix = QStringLiteral("org.kde.StatusNotifierItem-%1-").arg(pid);
    const QStringList names =
        QDBusConnection::sessionBus().interface()->registeredServiceNames().value();
    const auto found = std::ranges::find_if(
        names, [&prefix](const QString& name) { return name.startsWith(prefix); });
    return found == names.end() ? QString() : *found;
}

// A desktop's panel: its watcher, and its host registered with it.
struct Panel {
    RecordingStatusNotifierWatcher watcher;
    PanelHost host;

    bool start() { return watcher.isRegistered() && host.registerWithWatcher(); }
};
} // namespace

// The built tree, copied elsewhere and started by a host like the real one against the reference
// service, on a session bus with a panel's watcher (and its host, where there is one) and a
// notification service: the app's tray icon, its menu, and whether closing the window only hides
// it. The bus and the keyring on it are the test's own (see CMakeLists.txt).
class TrayAppTest : public QObject {
    Q_OBJECT

    CopiedApp m_app;
    RecordingNotifications m_notifications;

    ReferenceService& service() { return m_app.service(); }

    // The tooltip of the card online, with Somchai's balance at the service.
    QString onlineToolTip() {
        const Json players = service().state().at("players");
        const auto somchai = std::ranges::find_if(players, [](const Json& player) {
            return player.value("eos_id", "") == ReferenceService::somchaiEosId.toStdString();
        });
        if (somchai == players.end())
            return {};
        return QStringLiteral("ออนไลน์ · %1 พ้อย")
            .arg(QLocale(QLocale::English).toString(somchai->at("points").get<qlonglong>()));
    }

    // Read only: the admin's drop would end the session it finds.
    bool holdsSomchaisSession() {
        const Json sessions = service().state().at("sessions");
        return std::ranges::any_of(sessions, [](const Json& session) {
            return session.value("eos_id", "") == ReferenceService::somchaiEosId.toStdString();
        });
    }

    qsizetype hiddenNotices() const {
        return std::ranges::count_if(m_notifications.shown(), [](const auto& shown) {
            return shown.body == TrayController::hiddenNoticeText();
        });
    }

    // The bus name of the app's tray item once it shows one (registered with `watcher`, where
    // there is one); empty when the app did not start or shows none in time.
    static QString waitForItem(CopiedAppProcess& app,
                               const RecordingStatusNotifierWatcher* watcher) {
        if (!app.hasStarted())
            return {};
        QString item;
        const auto shown = [&] {
            item = trayItemOf(app.process().processId());
            return !item.isEmpty() && (!watcher || watcher->items().contains(item));
        };
        return QTest::qWaitFor(shown, startWait) ? item : QString();
    }

    // Waits until the app's window is shown.
    static bool waitForWindow(CopiedAppProcess& app) {
        return QTest::qWaitFor(
            [&app] {
                return app.hasWritten("FIRST_FRAME") &&
                       app.lastLineStartingWith("VISIBLE=") == "VISIBLE=1";
            },
            startWait);
    }

    // Waits for the app to end, which it does by itself with everything in order.
    static void waitForACleanEnd(CopiedAppProcess& app) {
        QTRY_VERIFY_WITH_TIMEOUT(!app.isRunning(), busWait);
        QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process().exitCode(), 0);
        QVERIFY2(app.hasWritten("EXIT=0"), app.output().constData());
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_app.errorText().isEmpty(), qPrintable(m_app.errorText()));
        QVERIFY(m_notifications.isRegistered());
    }
    void init() {
        // A session the service holds is then the one of this case's app.
        service().admin("/sessions/drop",
                        {{"eosId", ReferenceService::somchaiEosId.toStdString()}});
    }

    void signedInCloseHidesUntilTheMenuQuits() {
        const QString notStored = m_app.rememberSomchai();
        QVERIFY2(notStored.isEmpty(), qPrintable(notStored));
        Panel panel;
        QVERIFY(panel.start());

        CopiedAppProcess app(m_app);
        const QString item = waitForItem(app, &panel.watcher);
        QVERIFY2(!item.isEmpty(), qPrintable(app.process().errorString() + app.output()));
        QTRY_COMPARE_WITH_TIMEOUT(panel.host.toolTip(item),
                                  (QStringList{QStringLiteral("Velmora"), onlineToolTip()}),
                                  startWait);
        QVERIFY(holdsSomchaisSession());
        const PanelHost::MenuEntry menu = panel.host.menu(item);
        QCOMPARE(menu.childLabels(), menuLabels);
        QCOMPARE(menu.childrenEnabled(), (QList<bool>{true, true, true}));
        QVERIFY2(waitForWindow(app), app.output().constData());

        // Closed, the window hides and the app goes on counting; the member is told once.
        app.send("close");
        QTRY_COMPARE_WITH_TIMEOUT(app.lastLineStartingWith("VISIBLE="), QByteArray("VISIBLE=0"),
                                  busWait);
        QTRY_COMPARE_WITH_TIMEOUT(hiddenNotices(), 1, busWait);
        QVERIFY(app.isRunning());
        QVERIFY2(app.lastLineStartingWith("EXIT=").isEmpty(), app.output().constData());
        QVERIFY(holdsSomchaisSession());

        QCOMPARE(panel.host.clickMenuEntry(item, menu.children[openEntry].id).type(),
                 QDBusMessage::ReplyMessage);
        QTRY_COMPARE_WITH_TIMEOUT(app.lastLineStartingWith("VISIBLE="), QByteArray("VISIBLE=1"),
                                  busWait);

        QCOMPARE(panel.host.clickMenuEntry(item, menu.children[quitEntry].id).type(),
                 QDBusMessage::ReplyMessage);
        waitForACleanEnd(app);
        QCOMPARE(hiddenNotices(), 1);
    }

    void signedOutTheIconSaysOfflineAndCloseQuits() {
        runTask(AuthSession::clear());
        QVERIFY(!runTask(AuthSession::loadToken()));
        Panel panel;
        QVERIFY(panel.start());

        CopiedAppProcess app(m_app);
        const QString item = waitForItem(app, &panel.watcher);
        QVERIFY2(!item.isEmpty(), qPrintable(app.process().errorString() + app.output()));
        QTRY_COMPARE_WITH_TIMEOUT(panel.host.toolTip(item).value(1), QStringLiteral("ออฟไลน์"),
                                  busWait);
        const PanelHost::MenuEntry menu = panel.host.menu(item);
        QCOMPARE(menu.childLabels(), menuLabels);
        QCOMPARE(menu.childrenEnabled(), (QList<bool>{true, false, true}));
        QVERIFY2(waitForWindow(app), app.output().constData());

        app.send("close");
        waitForACleanEnd(app);
        QVERIFY(!holdsSomchaisSession());
    }

    void signedInCloseQuitsWithoutATrayHost_data() {
        QTest::addColumn<bool>("watcherRuns");
        QTest::newRow("a watcher without a host") << true;
        QTest::newRow("no watcher") << false;
    }
    void signedInCloseQuitsWithoutATrayHost() {
        QFETCH(bool, watcherRuns);
        const QString notStored = m_app.rememberSomchai();
        QVERIFY2(notStored.isEmpty(), qPrintable(notStored));
        std::optional<RecordingStatusNotifierWatcher> watcher;
        if (watcherRuns)
            watcher.emplace();
        // Only reads the item: it is no host of the watcher's.
        PanelHost reader;
        const qsizetype noticesBefore = hiddenNotices();

        CopiedAppProcess app(m_app);
        const QString item = waitForItem(app, watcher ? &*watcher : nullptr);
        QVERIFY2(!item.isEmpty(), qPrintable(app.process().errorString() + app.output()));
        // The card counts, which with a host would keep the app behind its icon.
        QTRY_COMPARE_WITH_TIMEOUT(reader.toolTip(item).value(1), onlineToolTip(), startWait);
        QVERIFY(holdsSomchaisSession());
        QVERIFY2(waitForWindow(app), app.output().constData());

        app.send("close");
        waitForACleanEnd(app);
        QCOMPARE(hiddenNotices(), noticesBefore);
    }
};

QTEST_GUILESS_MAIN(TrayAppTest)
#include "tray_app_test.moc"
