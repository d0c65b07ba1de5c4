#include "single_instance.h"

#include "failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

SingleInstance::SingleInstance(QString lockFilePath)
    : _lockFilePath(std::move(lockFilePath)) {
}

QString SingleInstance::defaultLockFilePath() {
#if defined(Q_OS_WIN)
    // Windows has no per-user runtime folder; the user's own temporary folder serves.
    const QString dir = QDir::tempPath();
#else
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
#endif
    return dir + QStringLiteral("/velmora.lock");
}

QString SingleInstance::processName(qint64 pid) {
    if (pid <= 0)
        return {};
#if defined(Q_OS_WIN)
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return {};
    wchar_t path[MAX_PATH];
    DWORD size = MAX_PATH;
    DWORD exitCode = 0;
    // A process that has ended but whose handle someone still holds is not running.
    const bool running = GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    const bool named = running && QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    if (!named)
        return {};
    return QFileInfo(QString::fromWCharArray(path, static_cast<qsizetype>(size))).fileName();
#else
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.readAll()).trimmed();
#endif
}

QCoro::Task<bool> SingleInstance::isFirstInstance() {
    const qint64 ownPid = QCoreApplication::applicationPid();
    QByteArray record;
    {
        // Closed before the new record replaces it: Windows replaces no file that is open.
        QFile existing(_lockFilePath);
        if (existing.open(QIODevice::ReadOnly))
            record = existing.readAll();
    }
    bool isNumber = false;
    const qint64 recordedPid = record.trimmed().toLongLong(&isNumber);
    if (isNumber && recordedPid != ownPid && processName(recordedPid) == processName(ownPid))
        co_return false;

    QSaveFile lock(_lockFilePath);
    const bool written = lock.open(QIODevice::WriteOnly) &&
                         lock.write(QByteArray::number(ownPid) + '\n') > 0 && lock.commit();
    if (!written)
        throw StoreError(QStringLiteral("Cannot write the lock file %1: %2")
                             .arg(_lockFilePath, lock.errorString()));
    co_return true;
}
