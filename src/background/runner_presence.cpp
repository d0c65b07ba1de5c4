#include "runner_presence.h"

#include "platform/clock.h"
#include "platform/single_instance.h"

#include <QDir>
#include <QStandardPaths>

using namespace std::chrono_literals;

QString RunnerPresence::lockFilePath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("velmora-session.lock"));
}

qint64 RunnerPresence::runningPid() {
    return SingleInstance::recordedProcess(lockFilePath(), programName);
}

QCoro::Task<bool> RunnerPresence::waitUntilEnded(std::chrono::milliseconds timeout) {
    // The runner closes its channel just before it ends; its record goes with the process.
    const qint64 deadline = Clock::instance().monotonicMilliseconds() + timeout.count();
    while (runningPid() != 0) {
        if (Clock::instance().monotonicMilliseconds() >= deadline)
            co_return false;
        co_await sleepFor(50ms);
    }
    co_return true;
}
