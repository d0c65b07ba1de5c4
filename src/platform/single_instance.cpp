#include "single_instance.h"

#include "exclusive_file_lock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <map>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {

// The lock files this process has claimed, by absolute path. Kept until the process ends: the
// system releases the locks then, however it ends.
std::map<QString, std::unique_ptr<ExclusiveFileLock>>& claimedLocks() {
    static std::map<QString, std::unique_ptr<ExclusiveFileLock>> locks;
    return locks;
}

} // namespace

SingleInstance::SingleInstance(QString lockFilePath)
    : m_lockFilePath(std::move(lockFilePath)) {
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

qint64 SingleInstance::recordedProcess(const QByteArray& record, const QString& programName) {
    const qsizetype end = record.indexOf('\n');
    bool isNumber = false;
    const qint64 pid = (end < 0 ? record : record.first(end)).trimmed().toLongLong(&isNumber);
    return isNumber && pid > 0 && processName(pid) == programName ? pid : 0;
}

qint64 SingleInstance::recordedProcess(const QString& path, const QString& programName) {
    QFile lock(path);
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    return recordedProcess(lock.read(ExclusiveFileLock::maxContentBytes), programName);
}

QCoro::Task<bool> SingleInstance::isFirstInstance() {
    const QString path = QFileInfo(m_lockFilePath).absoluteFilePath();
    auto& claimed = claimedLocks();
    if (claimed.count(path))
        co_return true;

    // Only the holder of the lock reads and writes the record, so that looking at it and
    // claiming it are one step: of several copies started at once, one gets the lock.
    std::unique_ptr<ExclusiveFileLock> lock = ExclusiveFileLock::tryAcquire(path);
    if (!lock)
        co_return false;

    // Copies of older versions record their process id without holding the lock.
    const qint64 ownPid = QCoreApplication::applicationPid();
    const qint64 recordedPid = recordedProcess(lock->read(), processName(ownPid));
    if (recordedPid != 0 && recordedPid != ownPid)
        co_return false;

    lock->replace(QByteArray::number(ownPid) + '\n');
    claimed.emplace(path, std::move(lock));
    co_return true;
}

QString SingleInstance::raiseChannelName() const {
    const QFileInfo lock(QFileInfo(m_lockFilePath).absoluteFilePath());
#if defined(Q_OS_WIN)
    // Pipes have one namespace for the whole machine: the user's own lock file path tells apart
    // the channels of the users of one machine. Windows paths differ in case only in spelling.
    const QByteArray path = lock.absoluteFilePath().toLower().toUtf8();
    return QStringLiteral("velmora-raise-") +
           QString::fromLatin1(
               QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(16));
#else
    return lock.dir().filePath(lock.completeBaseName() + QStringLiteral("-raise.sock"));
#endif
}
