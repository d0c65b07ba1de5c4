#pragma once

#include "platform/http_response.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <chrono>

class SessionChannelClient;

// The sub-commands of velmora-session: `run` is the task runner; `start`, `status`, `stop` and
// `events` are screen sides that talk to it. Each gives the process's exit code.
class SessionCommands {
public:
    // The exit codes besides 0 (done) and 1 (failed, with a one-line reason on standard error).
    static constexpr int usageExitCode = 2;
    // A runner runs but its channel does not answer: the command could not reach it.
    static constexpr int unreachableExitCode = 3;
    // Overrides the 10-second repeat interval (milliseconds), so that tests run in seconds.
    static inline const char* repeatIntervalVariable = "VELMORA_SESSION_REPEAT_MS";

    explicit SessionCommands(QString programPath);

    QCoro::Task<int> run(QStringList arguments);

    static QString usage();
    // Where a runner that `start` launched writes its log.
    static QString logFilePath();
    static std::chrono::milliseconds repeatInterval();
    // The message as printed: every "token" member is hidden, the printed line is no place
    // for a secret.
    static Json printable(const Json& message);

private:
    QCoro::Task<int> start();
    QCoro::Task<int> status();
    QCoro::Task<int> stop();
    QCoro::Task<int> events();
    QCoro::Task<int> runService();

    enum class Reach { connected, notRunning, notAnswering };
    // Connects to the runner; without an answer, tells whether one runs.
    static QCoro::Task<Reach> reachRunner(SessionChannelClient& client);
    // Says on standard error why the runner was not reached and gives the exit code: for none
    // running, `notRunningCode`.
    static int unreached(Reach reach, int notRunningCode);
    bool launchRunner(QString* error) const;
    QCoro::Task<bool> connectToNewRunner(SessionChannelClient& client) const;

    QString m_programPath;
};
