#include "copied_app.h"
#include "session/auth_session.h"
#include "support/own_x_display.h"
#include "support/run_task.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
constexpr int startWait = 30000;
// The table presses some hundred keys and waits for each one's effect.
constexpr int tableWait = 150000;
} // namespace

// The built tree, copied elsewhere and started by a host like the real one against the reference
// service on an X display of the test's own, read by a screen reader's way in: the AT-SPI bus on
// the test's own D-Bus session (see CMakeLists.txt), walked by accessibility_table.py with
// pyatspi, which presses the keys through the AT-SPI registry as a member's keyboard would.
class AppAccessibilityTest : public QObject {
    Q_OBJECT

    CopiedApp m_app;
    std::unique_ptr<OwnXDisplay> m_display;
    QProcess m_busLauncher;
    QTemporaryDir m_browser;

    // Runs the table of `screen` against the app `app` shows; fails with what the table said.
    void runTable(CopiedAppProcess& app, const QString& screen) {
        QVERIFY2(app.hasStarted(), qPrintable(app.process().errorString()));
        QVERIFY2(QTest::qWaitFor(
                     [&app] {
                         return app.hasWritten("FIRST_FRAME") &&
                                app.lastLineStartingWith("VISIBLE=") == "VISIBLE=1";
                     },
                     startWait),
                 app.output().constData());
        QProcess table;
        table.setProcessChannelMode(QProcess::MergedChannels);
        table.start(QStringLiteral(VELMORA_SYSTEM_PYTHON),
                    {QStringLiteral(ACCESSIBILITY_TABLE), screen,
                     QString::number(app.process().processId())});
        QVERIFY2(table.waitForStarted(), qPrintable(table.errorString()));
        QByteArray said;
        const bool ended = QTest::qWaitFor(
            [&] {
                said += table.readAll();
                return table.state() == QProcess::NotRunning;
            },
            tableWait);
        said += table.readAll();
        // Every row, for the log of a run that failed.
        qInfo().noquote() << said;
        if (!ended)
            table.kill();
        QVERIFY2(ended, "The table did not end in time");
        QVERIFY2(table.exitStatus() == QProcess::NormalExit && table.exitCode() == 0,
                 "Rows of the table failed");
        QVERIFY2(app.isRunning(), app.output().constData());
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_app.errorText().isEmpty(), qPrintable(m_app.errorText()));
        m_display = std::make_unique<OwnXDisplay>();
        QVERIFY2(m_display->isRunning(), qPrintable(m_display->errorText()));
        qputenv("DISPLAY", m_display->name().toUtf8());
        // The app on the X display, its accessibility bridge on whatever the desktop says.
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        // The sign-in's browser: a stand-in that takes the page and opens nothing.
        QVERIFY(m_browser.isValid());
        QFile opener(m_browser.filePath("xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nexit 0\n");
        opener.close();
        QVERIFY(opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        qputenv("PATH", m_browser.path().toUtf8() + ':' + qgetenv("PATH"));

        // The accessibility bus of this session; its registry comes up on the bus's demand.
        m_busLauncher.setProcessChannelMode(QProcess::ForwardedChannels);
        m_busLauncher.start(QStringLiteral(AT_SPI_BUS_LAUNCHER),
                            {QStringLiteral("--launch-immediately")});
        QVERIFY2(m_busLauncher.waitForStarted(), qPrintable(m_busLauncher.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(
                                     QStringLiteral("org.a11y.Bus")),
                                 startWait);
    }
    void cleanupTestCase() {
        m_busLauncher.terminate();
        m_busLauncher.waitForFinished(5000);
    }
    void init() {
        // A session the service holds is then the one of this case's app.
        m_app.service().admin("/sessions/drop",
                              {{"eosId", ReferenceService::somchaiEosId.toStdString()}});
    }

    void signInCard() {
        runTask(AuthSession::clear());
        CopiedAppProcess app(m_app);
        runTable(app, QStringLiteral("sign-in"));
    }

    void fullCard() {
        const QString notStored = m_app.rememberSomchai();
        QVERIFY2(notStored.isEmpty(), qPrintable(notStored));
        CopiedAppProcess app(m_app);
        runTable(app, QStringLiteral("card"));
        if (QTest::currentTestFailed())
            return;
        const Json somchai = {{"eosId", ReferenceService::somchaiEosId.toStdString()}};
        m_app.service().admin("/game/enter",
                              {{"eosId", somchai.at("eosId")}, {"mapName", "TheIsland_WP"}});
        runTable(app, QStringLiteral("notice"));
        if (QTest::currentTestFailed())
            return;
        m_app.service().admin("/game/leave", somchai);
        runTable(app, QStringLiteral("stop"));
    }
};

QTEST_GUILESS_MAIN(AppAccessibilityTest)
#include "app_accessibility_test.moc"
