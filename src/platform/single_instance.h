#pragma once

#include <QCoroTask>
#include <QString>

// Tells whether this process is the first running instance. The first instance records its
// process id in a lock file; a record whose process is gone or runs another program is stale
// and does not count.
class SingleInstance {
public:
    explicit SingleInstance(QString lockFilePath = defaultLockFilePath());

    static QString defaultLockFilePath();
    // The program name of a running process, empty when there is none with that id.
    static QString processName(qint64 pid);

    // Throws StoreError when the lock file cannot be written.
    QCoro::Task<bool> isFirstInstance();

private:
    QString _lockFilePath;
};
