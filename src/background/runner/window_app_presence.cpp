/*
 * Takes the process id from the lock file's first line and compares that process's name; an
 * unreadable file or number means not running.
 */
#include "window_app_presence.h"

#include <QFile>

bool WindowAppPresence::isRunning(const QString& lockFilePath) {
    QFile lock(lockFilePath);
    if (!lock.open(QIODevice::ReadOnly))
        return false;
    bool isNumber = false;
    const qint64 pid = lock.readLine(64).trimmed().toLongLong(&isNumber);
    return isNumber && SingleInstance::processName(pid) == programName;
}
