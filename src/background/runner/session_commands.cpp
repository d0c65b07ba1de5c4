#include "session_commands.h"

#include "background/runner_presence.h"
#include "background/session_channel_client.h"
#include "desktop_task_runner.h"
#include "platform/clock.h"
#include "platform/credential_store.h"
#include "platform/desktop_notifier.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "session/stored_keys.h"
#include "session_config_builder.h"
#include "termination_signals.h"
#include "window_app_presence.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

// A first check may wait 20 s for the realtime link and 15 s for the reply.
constexpr auto firstReportTime = 60s;
// Limits the wait for a reply, and in stop() also the wait for the channel to close.
constexpr auto replyTime = 60s;
// Used in both directions: for a new runner to accept connections and for a stopped one to
// disappear.
constexpr auto runnerLaunchTime = 10s;

// Flushed after each line, because stdout is buffered in blocks when it goes to a pipe, and a
// reader of `events` would otherwise get the lines late.
void printLine(const Json& message) {
    const std::string line = SessionCommands::printable(message).dump() + '\n';
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

int fail(const QString& reason) {
    std::fputs(qPrintable(reason + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
    return 1;
}

// The lock and the log share this folder. Every process of the user must arrive at the same path,
// or the lock would not keep a second runner out.
QString runtimeFile(const QString& name) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(name);
}

// A string comes back without JSON quotes, anything else as its JSON text: "abc" gives abc, 5
// gives 5 and a missing value held as null gives null.
QString text(const Json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

const QString notRunning = QStringLiteral("The background session is not running.");

} // namespace

SessionCommands::SessionCommands(QString programPath)
    : m_programPath(std::move(programPath)) {
}

QString SessionCommands::usage() {
    return QStringLiteral(
        "usage: velmora-session start|status|stop|events|run\n"
        "  start   start the online session in the background and print its first status\n"
        "  status  check the running session and print the reply\n"
        "  stop    end the session (the service is told) and the background runner\n"
        "  events  print every event of the running session until it ends\n"
        "  run     the background runner itself (start launches it)");
}

QString SessionCommands::logFilePath() {
    return runtimeFile(QStringLiteral("velmora-session.log"));
}

std::chrono::milliseconds SessionCommands::repeatInterval() {
    bool valid = false;
    const qint64 value = qEnvironmentVariable(repeatIntervalVariable).toLongLong(&valid);
    // Only a whole number above zero counts. "500" gives 500 ms, while an unset variable, "abc",
    // "0" and "-5" all give 10 s.
    return valid && value > 0 ? std::chrono::milliseconds(value) : std::chrono::milliseconds(10s);
}

// Builds a copy by recursion and leaves the message itself untouched. {"a":[{"token":"x"}]}
// becomes {"a":[{"token":"(hidden)"}]}. A token that is not a string is copied like any other
// value, so null stays visible as null.
Json SessionCommands::printable(const Json& message) {
    if (message.is_array()) {
        Json copy = Json::array();
        for (const Json& element : message)
            copy.push_back(printable(element));
        return copy;
    }
    if (!message.is_object())
        return message;
    Json copy = Json::object();
    for (const auto& [key, value] : message.items())
        copy[key] = key == "token" && value.is_string() ? Json("(hidden)") : printable(value);
    return copy;
}

QCoro::Task<int> SessionCommands::run(QStringList arguments) {
    const QString command = arguments.value(0);
    if (arguments.size() == 1) {
        if (command == u"start")
            co_return co_await start();
        if (command == u"status")
            co_return co_await status();
        if (command == u"stop")
            co_return co_await stop();
        if (command == u"events")
            co_return co_await events();
        if (command == u"run")
            co_return co_await runService();
    }
    std::fputs(qPrintable(usage() + QLatin1Char('\n')), stderr);
    co_return usageExitCode;
}

QCoro::Task<SessionCommands::Reach> SessionCommands::reachRunner(SessionChannelClient& client) {
    // One co_return: GCC 12 leaked this frame when it returned from inside the awaiting
    // condition.
    const bool connected = co_await client.connectToRunner(1s);
    Reach reach = Reach::connected;
    if (!connected)
        reach = RunnerPresence::runningPid() != 0 ? Reach::notAnswering : Reach::notRunning;
    co_return reach;
}

int SessionCommands::unreached(Reach reach, int notRunningCode) {
    // Looked at again for its id: a runner that ended meanwhile does not run.
    const qint64 pid = reach == Reach::notAnswering ? RunnerPresence::runningPid() : 0;
    if (pid == 0) {
        std::fputs(qPrintable(notRunning + QLatin1Char('\n')), stderr);
        return notRunningCode;
    }
    fail(QStringLiteral("The background session runs (process %1) but does not answer on %2; "
                        "try again shortly, or end that process.")
             .arg(pid)
             .arg(SessionChannelClient::serverName()));
    return unreachableExitCode;
}

bool SessionCommands::launchRunner(QString* error) const {
    QProcess runner;
    runner.setProgram(m_programPath);
    runner.setArguments({QStringLiteral("run")});
    runner.setStandardInputFile(QProcess::nullDevice());
    runner.setStandardOutputFile(logFilePath(), QIODevice::Append);
    runner.setStandardErrorFile(logFilePath(), QIODevice::Append);
    if (runner.startDetached())
        return true;
    *error = runner.errorString();
    return false;
}

QCoro::Task<bool> SessionCommands::connectToNewRunner(SessionChannelClient& client) const {
    const auto deadline = std::chrono::steady_clock::now() + runnerLaunchTime;
    // A new process needs time before its socket exists, and an attempt made too early can fail at
    // once. The pause of 100 ms keeps the retries from spinning.
    while (std::chrono::steady_clock::now() < deadline) {
        if (co_await client.connectToRunner(1s))
            co_return true;
        co_await sleepFor(100ms);
    }
    co_return false;
}

QCoro::Task<int> SessionCommands::start() {
    if (WindowAppPresence::isRunning())
        co_return fail(QStringLiteral(
            "The Velmora window is running and keeps the online session there: close it first."));
    Json config;
    try {
        config = co_await SessionConfigBuilder::build();
        co_await CredentialStore::instance().write(StoredKeys::onlineCardConfig,
                                                   QString::fromStdString(config.dump()));
    } catch (const StateError& refusal) {
        co_return fail(refusal.message());
    } catch (const StoreError& failure) {
        co_return fail(QStringLiteral("The system keychain cannot be reached: ") +
                       failure.message());
    }

    SessionChannelClient client;
    const Reach reach = co_await reachRunner(client);
    if (reach == Reach::notAnswering)
        co_return unreached(reach, 1);
    if (!client.isConnected()) {
        QString error;
        if (!launchRunner(&error))
            co_return fail(QStringLiteral("The background session could not be started: ") + error);
        if (!co_await connectToNewRunner(client))
            co_return fail(QStringLiteral("The background session did not come up; its log is %1")
                               .arg(logFilePath()));
    }

    // A status check makes a runner that already runs report now; a failed one tells why a
    // runner cannot run the session at all.
    const Json statusCheck{{"eosId", config["eosId"]}};
    const std::string check = client.post(statusCheck);
    const QStringList reports{QStringLiteral("status"), QStringLiteral("authRequired"),
                              QStringLiteral("updateRequired"), QStringLiteral("error")};
    const auto deadline = std::chrono::steady_clock::now() + firstReportTime;
    std::optional<Json> first;
    while (!first) {
        while (const std::optional<Json> event = client.takeEvent())
            if (!first && reports.contains(text((*event)["event"])))
                first = event;
        if (first)
            break;
        if (const std::optional<Json> reply = client.takeReply(check);
            reply && reply->value("ok", false) != true) {
            // The runner has nothing to run: it need not stay.
            client.sendStopService();
            co_return fail(QStringLiteral("The background session cannot run the session: ") +
                           text(reply->value("error", Json())));
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= 0ms || !client.isConnected())
            break;
        co_await client.waitForMessage(left);
    }
    if (!first)
        co_return fail(client.isConnected()
                           ? QStringLiteral("The background session did not report within %1 s.")
                                 .arg(firstReportTime.count())
                           : QStringLiteral("The background session ended before it reported; "
                                            "its log is %1")
                                 .arg(logFilePath()));

    printLine(*first);
    const QString kind = text((*first)["event"]);
    const Json& response = (*first)["response"];
    if (kind == u"status" && response.is_object() && response.value("code", Json()) == 200)
        co_return 0;
    if (kind == u"authRequired")
        co_return fail(QStringLiteral("The service refused the stored session: sign in with "
                                      "Discord again in the Velmora window."));
    if (kind == u"updateRequired")
        co_return fail(QStringLiteral(
            "This version of Velmora is below the service's minimum: update it first."));
    if (kind == u"error")
        co_return fail(QStringLiteral("The service cannot be reached: %1 (the background session "
                                      "keeps trying; `velmora-session stop` ends it).")
                           .arg(text((*first)["message"])));
    co_return fail(QStringLiteral("The service did not accept the session: ") +
                   text(response.is_object() ? response.value("message", Json()) : Json()));
}

QCoro::Task<int> SessionCommands::status() {
    SessionChannelClient client;
    const Reach reach = co_await reachRunner(client);
    if (reach != Reach::connected)
        co_return unreached(reach, 1);
    std::optional<QString> eosId;
    try {
        PreferenceStore& preferences = *co_await PreferenceStore::get();
        co_await preferences.reload();
        eosId = co_await preferences.readText(StoredKeys::eosId);
    } catch (const StoreError& failure) {
        co_return fail(failure.message());
    }
    if (!eosId)
        co_return fail(QStringLiteral("No EOS ID is stored."));
    Json reply;
    try {
        const Json check{{"eosId", eosId->toStdString()}};
        reply = co_await client.request(check, replyTime);
    } catch (const Failure& failure) {
        co_return fail(failure.message());
    }
    printLine(reply);
    // A check that went through can still carry the service's refusal.
    const bool accepted = reply.value("ok", false) == true && reply.contains("response") &&
                          reply["response"].is_object() &&
                          reply["response"].value("code", Json()) == 200;
    co_return accepted ? 0 : 1;
}

QCoro::Task<int> SessionCommands::stop() {
    SessionChannelClient client;
    const Reach reach = co_await reachRunner(client);
    if (reach != Reach::connected)
        co_return unreached(reach, 0);
    Json reply;
    try {
        const Json command{{"command", "stop"}};
        reply = co_await client.request(command, replyTime);
    } catch (const Failure& failure) {
        reply = Json{{"ok", false}, {"error", failure.message().toStdString()}};
    }
    printLine(reply);
    client.sendStopService();
    if (!co_await client.waitUntilClosed(replyTime) ||
        !co_await RunnerPresence::waitUntilEnded(runnerLaunchTime))
        co_return fail(QStringLiteral("The background session did not end."));
    co_return reply.value("ok", false) == true ? 0 : 1;
}

QCoro::Task<int> SessionCommands::events() {
    SessionChannelClient client;
    const Reach reach = co_await reachRunner(client);
    if (reach != Reach::connected)
        co_return unreached(reach, 1);
    while (const std::optional<Json> event =
               co_await client.nextEvent(std::chrono::hours(24 * 365)))
        printLine(*event);
    co_return 0;
}

QCoro::Task<int> SessionCommands::runService() {
    QLockFile lock(RunnerPresence::lockFilePath());
    if (!lock.tryLock(0))
        co_return fail(QStringLiteral("The background session already runs."));
    DesktopNotifier notifier(QStringLiteral("velmora-session"));
    DesktopTaskRunner runner({SessionChannelClient::serverName(), repeatInterval(), 5s}, &notifier);
    QString error;
    if (!runner.listen(&error))
        co_return fail(QStringLiteral("Cannot open the session channel %1: %2")
                           .arg(SessionChannelClient::serverName(), error));
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &runner,
                     &DesktopTaskRunner::stopService);
    co_await runner.run();
    co_return 0;
}
