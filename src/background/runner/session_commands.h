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
    // Overrides the 10-second repeat interval (milliseconds), so that tests run in seconds.
    static inline const char* repeatIntervalVariable = "VELMORA_SESSION_REPEAT_MS";

    explicit SessionCommands(QString programPath);

    QCoro::Task<int> run(QStringList arguments);

    static QString usage();
    // Where a runner that `start` launched writes its log.
    static QString logFilePath();
    static std::chrono::milliseconds repeatInterval();
    // The runner's lock: held by the one runner of this user for as long as it runs.
    static QString runnerLockPath();
    // True once no runner holds the lock any more.
    static QCoro::Task<bool> runnerEnded();
    // The message as printed: every "token" member is hidden, the printed line is no place
    // for a secret.
    static Json printable(const Json& message);

private:
    QCoro::Task<int> start();
    QCoro::Task<int> status();
    QCoro::Task<int> stop();
    QCoro::Task<int> events();
    QCoro::Task<int> runService();

    bool launchRunner(QString* error) const;
    QCoro::Task<bool> connectToNewRunner(SessionChannelClient& client) const;

    QString m_programPath;
};
