#include "background/session_channel_client.h"
#include "platform/credential_store.h"
#include "platform/preference_store.h"
#include "platform/single_instance.h"
#include "session/auth_session.h"
#include "session/stored_keys.h"
#include "support/recording_notifications.h"
#include "support/reference_service.h"
#include "support/run_task.h"
#include "support/scripted_http_server.h"
#include "support/session_program.h"
#include "support/stuck_runner.h"

#include <QDBusConnection>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString eosId = ReferenceService::somchaiEosId;

struct Outcome {
    int exitCode = -1;
    QList<Json> lines;
    QString errors;
};

// A session program that runs on, reading its output lines as they come.
class Running {
public:
    Running(const QString& program, const QStringList& arguments) {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_pending += m_process.readAllStandardOutput();
            qsizetype end;
            while ((end = m_pending.indexOf('\n')) >= 0) {
                // The runner's own output is its log, not JSON.
                const QByteArray line = m_pending.left(end);
                m_pending.remove(0, end + 1);
                if (line.startsWith('{'))
                    lines.append(Json::parse(line.toStdString()));
            }
        });
        m_process.start();
    }
    ~Running() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(20000);
        }
    }

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    int exitCode() const { return m_process.exitCode(); }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }
    QStringList events() const {
        QStringList names;
        for (const Json& line : lines)
            names.append(QString::fromStdString(line.value("event", std::string())));
        return names;
    }

    QList<Json> lines;

private:
    QProcess m_process;
    QByteArray m_pending;
};

} // namespace

class VelmoraSessionTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<SessionProgram> m_tree;
    QString m_program;
    std::unique_ptr<ReferenceService> m_service;

    QString runtimeFile(const QString& name) const { return m_home.filePath("runtime/" + name); }

    Outcome session(const QStringList& arguments, int timeoutMs = 90000) {
        QProcess process;
        process.start(m_program, arguments);
        process.waitForFinished(timeoutMs);
        Outcome outcome;
        outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                outcome.lines.append(Json::parse(line.toStdString()));
        outcome.errors = QString::fromUtf8(process.readAllStandardError());
        return outcome;
    }

    // The runner's process id as its lock records it; 0 when none runs.
    qint64 runnerPid() const {
        QFile lock(runtimeFile(QStringLiteral("velmora-session.lock")));
        if (!lock.open(QIODevice::ReadOnly))
            return 0;
        // A first line that is not a number becomes 0. The process name is compared too, so a lock
        // file left by a dead runner, or a process id since taken by another program, counts as no
        // runner.
        const qint64 pid = lock.readLine().trimmed().toLongLong();
        return SingleInstance::processName(pid) == u"velmora-session" ? pid : 0;
    }

    bool waitUntilNoRunner() {
        // Polls up to 300 times at 100 ms, about 30 seconds. The process id is read once more
        // afterwards, so a runner ending during the last wait still counts as gone.
        for (int i = 0; i < 300 && runnerPid() != 0; ++i)
            QTest::qWait(100);
        return runnerPid() == 0;
    }

    Json cardSession(const QString& member = eosId) {
        const Json state = m_service->state();
        for (const Json& row : state["sessions"])
            if (row["eos_id"] == member.toStdString())
                return row;
        return Json();
    }

    qint64 points() {
        const Json state = m_service->state();
        for (const Json& row : state["players"])
            if (row["eos_id"] == eosId.toStdString())
                return row["points"].get<qint64>();
        return -1;
    }

    void signIn(const QString& discordId, const QString& member) {
        const QString token = m_service->issueToken(discordId);
        runTask(AuthSession::save(token, Json{{"eos_id", member.toStdString()}}, true));
        PreferenceStore& preferences = PreferenceStore::instance();
        runTask(preferences.writeText(StoredKeys::eosId, member));
        runTask(preferences.writeText(StoredKeys::playerName, QStringLiteral("สมชาย ใจดี")));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("runtime")));
        QVERIFY(QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", m_home.filePath(QStringLiteral("runtime")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("VELMORA_SESSION_REPEAT_MS", "300");

        m_service = std::make_unique<ReferenceService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorText()));
        // The program beside its own data/app_assets/.env, as the built tree has it.
        m_tree = std::make_unique<SessionProgram>(QStringLiteral(VELMORA_SESSION_PROGRAM),
                                                  m_home.filePath(QStringLiteral("tree")),
                                                  m_service->dotEnv());
        QVERIFY(m_tree->isInstalled());
        m_program = m_tree->path();
    }

    void init() { signIn(ReferenceService::somchaiDiscordId, eosId); }

    void cleanup() {
        const Outcome stopped = session({QStringLiteral("stop")});
        // Prints the stop command's result only if a runner is still there. value(0) yields a
        // default Json when nothing was printed, so the message works for empty output too.
        if (runnerPid() != 0)
            qWarning() << "stop:" << stopped.exitCode << stopped.errors
                       << QString::fromStdString(stopped.lines.value(0).dump());
        QVERIFY(waitUntilNoRunner());
        runTask(AuthSession::clear());
    }

    void startRunsTheSessionUntilStop() {
        const Outcome started = session({QStringLiteral("start")});
        QCOMPARE(started.exitCode, 0);
        QCOMPARE(started.lines.size(), 1);
        QVERIFY(started.lines[0]["event"] == "status");
        QVERIFY(started.lines[0]["response"]["code"] == 200);
        QVERIFY(started.lines[0]["eosId"] == eosId.toStdString());
        QVERIFY2(started.lines[0].dump().find("eyJ") == std::string::npos, "a token was printed");
        const qint64 runner = runnerPid();
        QVERIFY(runner != 0);

        // The record with the token is in the keychain, and in no file.
        const std::optional<QString> record =
            runTask(CredentialStore::instance().read(QStringLiteral("online_card_config")));
        QVERIFY(record);
        const Json config = Json::parse(record->toStdString());
        const std::optional<QString> token = runTask(AuthSession::loadToken());
        QVERIFY(token && config["token"] == token->toStdString());
        QVERIFY(config["eosId"] == eosId.toStdString());
        QDirIterator files(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                QVERIFY2(!file.readAll().contains(token->toUtf8()), qPrintable(file.fileName()));
        }

        // Heartbeats keep the card session seen.
        QVERIFY(!cardSession().is_null());
        const qint64 firstSeen = cardSession()["last_seen"].get<qint64>();
        QTRY_VERIFY_WITH_TIMEOUT(cardSession()["last_seen"].get<qint64>() >= firstSeen + 600,
                                 10000);

        const Outcome again = session({QStringLiteral("start")});
        QCOMPARE(again.exitCode, 0);
        QVERIFY(again.lines[0]["event"] == "status");
        QCOMPARE(runnerPid(), runner);

        const Outcome status = session({QStringLiteral("status")});
        QCOMPARE(status.exitCode, 0);
        QVERIFY(status.lines[0]["ok"] == true);
        QVERIFY(status.lines[0]["response"]["data"]["IsOnline"] == false);

        const Outcome stopped = session({QStringLiteral("stop")});
        QCOMPARE(stopped.exitCode, 0);
        QVERIFY(stopped.lines[0]["ok"] == true);
        QVERIFY(stopped.lines[0].contains("requestId"));
        QCOMPARE(runnerPid(), 0);
        QVERIFY(cardSession().is_null());
    }

    void theRunnerFollowsTheWorld() {
        Running runner(m_program, {QStringLiteral("run")});
        const Outcome started = session({QStringLiteral("start")});
        QCOMPARE(started.exitCode, 0);
        Running events(m_program, {QStringLiteral("events")});
        QTRY_VERIFY_WITH_TIMEOUT(events.events().contains(QStringLiteral("status")), 10000);

        // In the game: no claim, even when one is due.
        const qint64 before = points();
        m_service->admin(QStringLiteral("/game/enter"),
                         {{"eosId", eosId.toStdString()}, {"mapName", "TheIsland_WP"}});
        QTRY_VERIFY_WITH_TIMEOUT(events.events().contains(QStringLiteral("gameLogin")), 10000);
        m_service->admin(QStringLiteral("/sessions/shift"), {{"eosId", eosId.toStdString()}});
        QTest::qWait(1500);
        QVERIFY(!events.events().contains(QStringLiteral("claimed")));
        QCOMPARE(points(), before);

        // Out of the game: a fresh check follows at once.
        m_service->admin(QStringLiteral("/game/leave"), {{"eosId", eosId.toStdString()}});
        QTRY_VERIFY_WITH_TIMEOUT(events.events().contains(QStringLiteral("gameLogout")), 10000);
        QVERIFY(events.lines.last()["response"]["data"]["IsOnline"] == false);

        // A claim falls due: one claim is credited.
        m_service->admin(QStringLiteral("/sessions/shift"), {{"eosId", eosId.toStdString()}});
        QTRY_VERIFY_WITH_TIMEOUT(events.events().contains(QStringLiteral("claimed")), 10000);
        QTest::qWait(1500);
        QCOMPARE(events.events().count(QStringLiteral("claimed")), 1);
        QCOMPARE(points(), before + 6);

        // The token is refused: the session ends and the runner with it.
        m_service->admin(QStringLiteral("/tokens/revoke"),
                         {{"discordId", ReferenceService::somchaiDiscordId.toStdString()},
                          {"reason", "revoked"}});
        QTRY_VERIFY_WITH_TIMEOUT(events.events().contains(QStringLiteral("authRequired")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), 15000);
        QCOMPARE(runner.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!events.isRunning(), 5000);
        QCOMPARE(events.exitCode(), 0);
    }

    // The service revokes the token while the runner runs: the refused token, the record that
    // carries it and the session's keys go, as the window app drops them in that case.
    void aRefusedTokenLeavesNoStoredSession() {
        QCOMPARE(session({QStringLiteral("start")}).exitCode, 0);
        QVERIFY(runTask(CredentialStore::instance().read(StoredKeys::onlineCardConfig)));

        m_service->admin(QStringLiteral("/tokens/revoke"),
                         {{"discordId", ReferenceService::somchaiDiscordId.toStdString()},
                          {"reason", "revoked"}});
        QVERIFY(waitUntilNoRunner());

        QCOMPARE(runTask(CredentialStore::instance().read(StoredKeys::sessionToken)), std::nullopt);
        QCOMPARE(runTask(CredentialStore::instance().read(StoredKeys::onlineCardConfig)),
                 std::nullopt);
        PreferenceStore& preferences = PreferenceStore::instance();
        runTask(preferences.reload());
        for (const QString& key :
             {StoredKeys::authProtocol, StoredKeys::discordUser, StoredKeys::rememberDiscord,
              StoredKeys::eosId, StoredKeys::playerName})
            QVERIFY2(!runTask(preferences.readText(key)), qPrintable(key));
    }

    void theNotificationIsOneDesktopNotification() {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        RecordingNotifications notifications;
        QVERIFY(notifications.isRegistered());

        Running runner(m_program, {QStringLiteral("run")});
        Running start(m_program, {QStringLiteral("start")});
        QTRY_VERIFY_WITH_TIMEOUT(!notifications.shown().isEmpty(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!start.isRunning(), 5000);
        QCOMPARE(start.exitCode(), 0);
        // Many ticks, each of which says the state again.
        const qint64 firstSeen = cardSession()["last_seen"].get<qint64>();
        QTRY_VERIFY_WITH_TIMEOUT(cardSession()["last_seen"].get<qint64>() >= firstSeen + 1500,
                                 10000);

        // Shown once, as the state does not change: a notification shown again pops up again.
        const auto shown = notifications.shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].replacesId, 0u);
        QCOMPARE(shown[0].summary, QStringLiteral("Velmora"));
        QCOMPARE(shown[0].body, QStringLiteral("กำลังออนไลน์และสะสมแต้มเบื้องหลัง"));

        Running stop(m_program, {QStringLiteral("stop")});
        QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), 15000);
        QCOMPARE(runner.exitCode(), 0);
        QCOMPARE(notifications.closed(), QList<uint>{42});
    }

    void startRefusesWithAReason_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no stored session") << "signed out"
                                           << "No signed-in session is stored";
        QTest::newRow("no EOS ID") << "no eos id"
                                   << "No EOS ID is stored";
        QTest::newRow("the window app runs") << "window"
                                             << "The Velmora window is running";
        QTest::newRow("a refused token") << "refused"
                                         << "The service refused the stored session";
    }
    void startRefusesWithAReason() {
        QFETCH(QString, situation);
        QFETCH(QString, reason);
        std::unique_ptr<QProcess> window;
        if (situation == u"signed out") {
            runTask(AuthSession::clear());
        } else if (situation == u"no eos id") {
            runTask(PreferenceStore::instance().remove(StoredKeys::eosId));
        } else if (situation == u"window") {
            // A process of the velmora program recorded in the window app's lock.
            const QString stand_in = m_home.filePath(QStringLiteral("velmora"));
            QFile::remove(stand_in);
            QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), stand_in));
            window = std::make_unique<QProcess>();
            window->start(stand_in, {QStringLiteral("30")});
            QVERIFY(window->waitForStarted());
            QFile lock(runtimeFile(QStringLiteral("velmora.lock")));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(QByteArray::number(window->processId()) + '\n');
        } else {
            signIn(ReferenceService::napatDiscordId, ReferenceService::napatEosId);
            m_service->admin(QStringLiteral("/tokens/revoke"),
                             {{"discordId", ReferenceService::napatDiscordId.toStdString()},
                              {"reason", "revoked"}});
        }

        const Outcome started = session({QStringLiteral("start")});

        QCOMPARE(started.exitCode, 1);
        QVERIFY2(started.errors.startsWith(reason), qPrintable(started.errors));
        QCOMPARE(started.errors.count(QLatin1Char('\n')), 1);
        if (situation == u"refused") {
            QVERIFY(started.lines[0]["event"] == "authRequired");
            // The runner ended by itself.
            QVERIFY(waitUntilNoRunner());
        } else {
            QCOMPARE(runnerPid(), 0);
        }
        if (window) {
            window->kill();
            window->waitForFinished();
            QFile::remove(runtimeFile(QStringLiteral("velmora.lock")));
        }
    }

    // The service is not there: its port refuses every connection. start and status say so at
    // the first failed connection, not after the connect time-out ("Timed out").
    void aServiceThatIsNotThereIsToldAtOnce() {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QByteArray closed = "http://127.0.0.1:" + QByteArray::number(probe.serverPort());
        probe.close();
        QVERIFY(m_tree->setDotEnv("API_BASE_URL=" + closed +
                                  "/ruvurav\nSOCKET_SERVER_URL=" + closed + "/\n"));
        const auto serviceBack = qScopeGuard([this] { m_tree->setDotEnv(m_service->dotEnv()); });

        // start says it on its error line, status in the reply it prints.
        const Outcome started = session({QStringLiteral("start")});
        QCOMPARE(started.exitCode, 1);
        QCOMPARE(started.errors.count(QLatin1Char('\n')), 1);
        const Outcome status = session({QStringLiteral("status")});
        QVERIFY(status.exitCode != 0);
        QVERIFY(!status.lines.isEmpty() && status.lines[0]["ok"] == false);
        for (const QString& reason :
             {started.errors, QString::fromStdString(status.lines[0].value("error", ""))})
            QVERIFY2(reason.contains(QStringLiteral("ยังเชื่อมต่อเซิร์ฟเวอร์ไม่ได้")) &&
                         !reason.contains(QStringLiteral("Timed out")),
                     qPrintable(reason));
    }

    // Passwords in the configured addresses: a failure naming the API's address shows it
    // without them, on the terminal and in the runner's log alike.
    void noOutputShowsAPasswordOfTheConfiguration() {
        ScriptedHttpServer api;
        api.reply(QStringLiteral("/ruvurav/checkeosid"),
                  ScriptedHttpServer::json(200, QByteArray(3 * 1024 * 1024, ' ')));
        api.reply(QStringLiteral("/ruvurav/updateeosid"),
                  ScriptedHttpServer::json(200, R"({"code":200})"));
        QUrl apiUrl = api.url(QStringLiteral("/ruvurav"));
        QUrl socketUrl(m_service->socketServerUrl());
        for (QUrl* url : {&apiUrl, &socketUrl})
            url->setUserInfo(QStringLiteral("member:secret"));
        const auto restore = qScopeGuard([this] { m_tree->setDotEnv(m_service->dotEnv()); });
        QVERIFY(m_tree->setDotEnv("API_BASE_URL=" + apiUrl.toEncoded() +
                                  "\nSOCKET_SERVER_URL=" + socketUrl.toEncoded() + "\n"));

        // Run, not waited for in a blocking call: the API is served by this process.
        Running start(m_program, {QStringLiteral("start")});
        QTRY_VERIFY_WITH_TIMEOUT(!start.isRunning(), 60000);
        const QString errors = start.errors();
        QCOMPARE(start.exitCode(), 1);
        QVERIFY2(errors.contains(QStringLiteral("FormatException: the reply from ") +
                                 api.url(QStringLiteral("/ruvurav/checkeosid")).toString()),
                 qPrintable(errors));
        Running stop(m_program, {QStringLiteral("stop")});
        QTRY_VERIFY_WITH_TIMEOUT(!stop.isRunning(), 30000);
        QVERIFY(waitUntilNoRunner());

        QFile log(runtimeFile(QStringLiteral("velmora-session.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        QVERIFY2(logged.contains("FormatException: the reply from"), logged.constData());
        QString printed = errors;
        for (const Json& line : start.lines + stop.lines)
            printed += QString::fromStdString(line.dump());
        QVERIFY2(!printed.contains(QStringLiteral("secret")), qPrintable(printed));
        QVERIFY2(!logged.contains("secret"), logged.constData());
    }

    // The window app's hand-over: the runner ends, and the member's session stays held at the
    // service as the runner had it, for the window's start to resume.
    void theWindowAppTakesOverTheRunningSession() {
        QCOMPARE(session({QStringLiteral("start")}).exitCode, 0);
        const Json held = cardSession();
        QVERIFY(!held.is_null());

        QVERIFY(runTask(SessionChannelClient::handOverRunningSession(eosId, 30s)));

        QVERIFY(waitUntilNoRunner());
        const Json kept = cardSession();
        QVERIFY(!kept.is_null());
        for (const char* column : {"hwid", "created_at", "counting_since"})
            QVERIFY2(kept[column] == held[column], column);
        QVERIFY(!runTask(SessionChannelClient::handOverRunningSession(eosId, 30s)));
        m_service->admin(QStringLiteral("/sessions/drop"), {{"eosId", eosId.toStdString()}});
    }

    void commandsWithoutARunnerSaySo() {
        const Outcome status = session({QStringLiteral("status")});
        QCOMPARE(status.exitCode, 1);
        QCOMPARE(status.errors, QStringLiteral("The background session is not running.\n"));
        const Outcome stop = session({QStringLiteral("stop")});
        // Stopping when nothing runs counts as success, while status and events need a runner and
        // give 1. An unknown command gives 2.
        QCOMPARE(stop.exitCode, 0);
        QCOMPARE(session({QStringLiteral("events")}).exitCode, 1);
        QCOMPARE(session({QStringLiteral("nonsense")}).exitCode, 2);
    }

    void commandsTellARunnerThatDoesNotAnswer_data() {
        QTest::addColumn<QString>("command");
        for (const char* command : {"status", "stop", "events", "start"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }
    void commandsTellARunnerThatDoesNotAnswer() {
        QFETCH(QString, command);
        // A runner whose channel is gone.
        StuckRunner stuck({m_home.path(), QStringLiteral("velmora-session"),
                           runtimeFile(QStringLiteral("velmora-session.lock")),
                           runtimeFile(QStringLiteral("velmora-session.sock"))},
                          false);
        QVERIFY(stuck.pid() != 0);
        const QString pid = QString::number(stuck.pid());

        const Outcome outcome = session({command});
        stuck.end();

        QCOMPARE(outcome.exitCode, 3);
        QVERIFY2(outcome.errors.startsWith(QStringLiteral("The background session runs (process ") +
                                           pid + QStringLiteral(") but does not answer")),
                 qPrintable(outcome.errors));
        QCOMPARE(outcome.errors.count(QLatin1Char('\n')), 1);
        QVERIFY(outcome.lines.isEmpty());
    }

    void cleanupTestCase() { m_service.reset(); }
};

// Creates a QCoreApplication, which gives QProcess and D-Bus their event loop without needing a
// display.
QTEST_GUILESS_MAIN(VelmoraSessionTest)
#include "velmora_session_test.moc"
