#pragma once

#include <QCoroTask>
#include <QString>

// Tells whether this process is the first running instance. The first instance holds an
// exclusive lock on the lock file for as long as it runs and records its process id in it. A
// record left without the lock (by an older version) counts while its process runs the same
// program; a record whose process is gone or runs another program is stale and does not count.
class SingleInstance {
public:
    explicit SingleInstance(QString lockFilePath = defaultLockFilePath());

    static QString defaultLockFilePath();
    // The program name of a running process, empty when there is none with that id.
    static QString processName(qint64 pid);
    // The process a lock's record names (the id on its first line) while that process runs
    // `programName`; 0 for a record that is missing, stale or another program's.
    static qint64 recordedProcess(const QByteArray& record, const QString& programName);
    // The same for the record in the lock file at `path`, read without claiming the lock.
    static qint64 recordedProcess(const QString& path, const QString& programName);

    // Asked again in the same process, answers true once this process holds the lock. Throws
    // StoreError when the lock file cannot be written.
    QCoro::Task<bool> isFirstInstance();

    // Where the first instance hears later ones ask it to come to the front (RaiseListener,
    // RaiseRequest): beside the lock file on Unix, a pipe named after the lock file on Windows.
    QString raiseChannelName() const;

private:
    QString m_lockFilePath;
};
