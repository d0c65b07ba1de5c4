#include "support/reference_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
constexpr int startWait = 30000;
constexpr int exitWait = 15000;
const QByteArray secondInstanceLine = "App is already running. Focusing existing instance.";
const QByteArray raisedLine = "Another copy was started: bringing the window to the front";

// The command line of the desktop entry's Exec key, empty when it has none.
QStringList execCommandOf(const QString& desktopEntry) {
    QFile file(desktopEntry);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'['))
            inEntry = line == u"[Desktop Entry]";
        else if (inEntry && line.startsWith(u"Exec="))
            return QProcess::splitCommand(line.mid(5));
    }
    return {};
}
} // namespace

// The app as installed under VELMORA_INSTALLED_PREFIX (tests/packaging/*.cmake install or unpack
// it), started as the desktop starts it: the desktop entry's Exec command found on a PATH that
// leads to the prefix's bin/, from another folder, with no library path. It runs against the
// reference service named by the member's own .env, signed out on a keyring of its own
// (tests/platform/own_keyring_session.sh), and must reach the sign-in card; a second start
// brings it to the front and leaves.
class InstalledAppTest : public QObject {
    Q_OBJECT

    QString m_prefix = qEnvironmentVariable("VELMORA_INSTALLED_PREFIX");
    std::unique_ptr<ReferenceService> m_service;
    QTemporaryDir m_elsewhere;
    QStringList m_command;

    QString path(const QString& relative) const { return QDir(m_prefix).filePath(relative); }

    std::unique_ptr<QProcess> start() {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", path("bin") + ":" + environment.value("PATH"));
        environment.remove("LD_LIBRARY_PATH");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QT_LOGGING_RULES", "velmora.debug=true");
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(m_elsewhere.path());
        const QString program = QStandardPaths::findExecutable(m_command.first(), {path("bin")});
        process->start(program, m_command.mid(1));
        return process;
    }

    bool versionChecked() {
        const Json state = m_service->state();
        for (const Json& version : state.at("recentVersionChecks"))
            if (version == VELMORA_APP_VERSION)
                return true;
        return false;
    }

private slots:
    void initTestCase() {
        QVERIFY2(QFileInfo(path("lib/velmora/velmora")).isExecutable(),
                 "VELMORA_INSTALLED_PREFIX names no installed app");
        QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
                 "Run this test through tests/platform/own_keyring_session.sh");
        m_service = std::make_unique<ReferenceService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorText()));

        // The installed tree is the system's: the member points the app at the service with a
        // file of their own.
        const QString config = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("velmora");
        QVERIFY(QDir().mkpath(config));
        QFile env(QDir(config).filePath(".env"));
        QVERIFY(env.open(QIODevice::WriteOnly | QIODevice::Truncate));
        env.write(m_service->dotEnv());
    }

    void theDesktopEntryStartsTheInstalledHost() {
        m_command = execCommandOf(path("share/applications/" VELMORA_APP_ID ".desktop"));
        QVERIFY(!m_command.isEmpty());
        const QString program = QStandardPaths::findExecutable(m_command.first(), {path("bin")});
        QCOMPARE(program, path("bin/velmora"));
        QCOMPARE(QFileInfo(program).canonicalFilePath(),
                 QFileInfo(path("lib/velmora/velmora")).canonicalFilePath());
    }

    void signedOutItReachesTheSignInCardAndASecondStartRaisesIt() {
        QVERIFY(!m_command.isEmpty());
        const auto app = start();
        QVERIFY2(app->waitForStarted(), qPrintable(app->errorString()));

        // The card screen checks the version as it starts; signed out, the sign-in card is all
        // it shows: no card session, no realtime link.
        QByteArray diagnostics;
        const auto started = [&] {
            diagnostics += app->readAllStandardError();
            return versionChecked() || app->state() == QProcess::NotRunning;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(started(), diagnostics.constData(), startWait);
        QVERIFY2(app->state() == QProcess::Running, diagnostics.constData());
        const Json state = m_service->state();
        QVERIFY2(state.at("sessions").empty(), state.dump().c_str());
        QVERIFY2(state.at("connectedDevices").empty(), state.dump().c_str());

        const auto second = start();
        QVERIFY2(second->waitForFinished(exitWait), "the second start did not leave");
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(second->readAllStandardOutput().contains(secondInstanceLine));

        QTRY_VERIFY2_WITH_TIMEOUT((diagnostics += app->readAllStandardError()).contains(raisedLine),
                                  diagnostics.constData(), exitWait);
        QCOMPARE(app->state(), QProcess::Running);
        app->terminate();
        QVERIFY(app->waitForFinished(exitWait));
    }

    void theBackgroundRunnerIsOnThePathToo() {
        QProcess runner;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("LD_LIBRARY_PATH");
        runner.setProcessEnvironment(environment);
        runner.setWorkingDirectory(m_elsewhere.path());
        runner.start(QStandardPaths::findExecutable("velmora-session", {path("bin")}), {"status"});
        QVERIFY2(runner.waitForFinished(exitWait), qPrintable(runner.errorString()));
        QCOMPARE(runner.exitStatus(), QProcess::NormalExit);
        QCOMPARE(runner.exitCode(), 1);
        QCOMPARE(runner.readAllStandardError().trimmed(),
                 QByteArray("The background session is not running."));
    }
};

QTEST_GUILESS_MAIN(InstalledAppTest)
#include "installed_app_test.moc"
