#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>

// Whether the desktop runner of the background session runs, told by the record of its lock
// beside its channel, as the single-instance guard tells a live record from a stale one. Its
// channel alone cannot tell: a runner may run and not answer there.
class RunnerPresence {
public:
    static inline const QString programName = QStringLiteral("velmora-session");

    // The runner's lock: held by the one runner of this user for as long as it runs.
    static QString lockFilePath();
    // The runner's process id while one runs, else 0.
    static qint64 runningPid();
    // True once no runner runs, false when one still does after `timeout` on the process-wide
    // clock.
    static QCoro::Task<bool> waitUntilEnded(std::chrono::milliseconds timeout);
};
