/*
 * Runs the built app as real processes and judges it from outside, by the service's session list,
 * the app's standard error and the windows on the test's own display. The setup brings up the
 * display, the service and the copied tree, and start() depends on the first and last of these.
 * The one test is a sequence in which each step needs the one before: the sign-in is stored, the
 * app starts hidden and opens a session, a second start leaves, and the first process then shows
 * its window. At the end the app is stopped and the sign-in cleared.
 */
#include "faults/stored_session.h"
#include "platform/failure.h"
#include "session/auth_session.h"
#include "support/file_tree.h"
#include "support/own_x_display.h"
#include "support/reference_service.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
constexpr int startWait = 30000;
// Bounds the wait for the window to appear as well as the waits for a process to end.
constexpr int exitWait = 15000;
const QString windowTitle = QStringLiteral("velmora");

bool hasSessionOf(const Json& state, const QString& eosId) {
    for (const Json& session : state.at("sessions"))
        if (session.value("eos_id", "") == eosId.toStdString())
            return true;
    return false;
}
} // namespace

// The built tree's own host, copied elsewhere and started as the member's session starts it
// (`velmora --background`) on an X display of the test's own, against a reference service: a
// member whose session this machine remembers goes online while no window shows; a later start
// shows the window as every start does, 500 × 600 and centred, with its size limits.
class BackgroundStartTest : public QObject {
    Q_OBJECT

    // The stores of this test and of the app it starts; set before any store is used.
    QTemporaryDir m_home;
    // Has to stay below m_home, whose path it uses. The app gets the same value, because start()
    // copies this process's environment.
    bool m_homeSet = [this] {
        return qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath("config").toUtf8());
    }();
    QTemporaryDir m_work;
    QTemporaryDir m_runtime;
    std::unique_ptr<ReferenceService> m_service;
    std::unique_ptr<OwnXDisplay> m_display;

    QString program() const { return m_work.filePath("moved/tree/velmora"); }

    // Both starts share one runtime directory and one display. Choosing xcb keeps Qt on that X
    // display even when the tests run in a Wayland session, and the logging rule turns on the
    // view's debug lines, which the test reads from standard error.
    std::unique_ptr<QProcess> start(const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", m_runtime.path());
        environment.insert("DISPLAY", m_display->name());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("QT_LOGGING_RULES", "velmora.view.debug=true");
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(m_work.path());
        process->start(program(), arguments);
        return process;
    }

    // A window can exist with this title without being mapped, so those not viewable are dropped
    // before counting.
    QList<XTopLevelWindow> shownWindows() const {
        QList<XTopLevelWindow> windows = m_display->topLevelWindowsNamed(windowTitle);
        windows.removeIf([](const XTopLevelWindow& window) { return !window.viewable; });
        return windows;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_homeSet);
        // The XDG base directory specification wants the runtime directory open to its owner
        // alone, mode 0700.
        QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner);
        m_display = std::make_unique<OwnXDisplay>();
        QVERIFY2(m_display->isRunning(), qPrintable(m_display->errorText()));
        m_service = std::make_unique<ReferenceService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorText()));
        // Needs the running service, whose settings go into the copy.
        const QString notCopied = copyBuiltApp(QStringLiteral(VELMORA_TREE_DIR),
                                               m_work.filePath("moved/tree"), m_service->dotEnv());
        QVERIFY2(notCopied.isEmpty(), qPrintable(notCopied));
    }

    void aStartWithTheSessionGoesOnlineHiddenAndALaterStartShowsTheWindow() {
        const QString eosId = ReferenceService::somchaiEosId;
        try {
            StoredSession::saveSignedIn(*m_service);
        } catch (const std::exception& failure) {
            QFAIL(qPrintable("The system keychain cannot be reached: run the tests inside a "
                             "D-Bus session with an unlocked keyring, as scripts/test does. " +
                             describeFailure(failure)));
        }

        const auto app = start({QStringLiteral("--background")});
        QVERIFY2(app->waitForStarted(), qPrintable(app->errorString()));
        // Each read empties the process's buffer, so the output is collected across polls; a line
        // split between two reads is still found, and a failure can show everything said so far.
        QByteArray said;
        const auto read = [&] {
            said += app->readAllStandardError();
            return said;
        };
        // The card session starts and the card is in place, all without a window.
        QTRY_VERIFY_WITH_TIMEOUT(hasSessionOf(m_service->state(), eosId), startWait);
        QTRY_VERIFY2_WITH_TIMEOUT(read().contains("full card shown"), said.constData(), startWait);
        // Leaves half a second after the log line, so that a window appearing slightly late still
        // spoils the count of zero.
        QTest::qWait(500);
        QCOMPARE(app->state(), QProcess::Running);
        QCOMPARE(shownWindows().size(), 0);

        // Without --background this is an ordinary start, which has to hand over to the running
        // process and end with code 0.
        const auto second = start({});
        QVERIFY2(second->waitForFinished(exitWait), "the second start did not leave");
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(second->readAllStandardOutput().contains(
            "App is already running. Focusing existing instance."));

        // The first process shows its window in its own time, so the count is polled. It must
        // reach 1 before at(0), which needs a non-empty list.
        QTRY_COMPARE_WITH_TIMEOUT(shownWindows().size(), 1, exitWait);
        const XTopLevelWindow window = shownWindows().at(0);
        const QSize screen = OwnXDisplay::screenSize;
        // On a screen of 1280 × 1024, for instance, the window would have to be at x = 390, y =
        // 212.
        QCOMPARE(window.geometry,
                 QRect((screen.width() - 500) / 2, (screen.height() - 600) / 2, 500, 600));
        QCOMPARE(window.minimumSize, QSize(500, 600));
        // Equal minimum and maximum widths fix the width at 500, while the height may go from 600
        // to 800.
        QCOMPARE(window.maximumSize, QSize(500, 800));
        // Showing the window must not have cost the member the session.
        QVERIFY(hasSessionOf(m_service->state(), eosId));

        // The app ends before the sign-in is cleared, so that the two do not work on the same
        // stores at once.
        app->terminate();
        QVERIFY(app->waitForFinished(exitWait));
        runTask(AuthSession::clear());
    }
};

QTEST_GUILESS_MAIN(BackgroundStartTest)
#include "background_start_test.moc"
