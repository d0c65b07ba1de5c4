#include "single_instance.h"

#include "failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

SingleInstance::SingleInstance(QString lockFilePath)
    : _lockFilePath(std::move(lockFilePath)) {
}

QString SingleInstance::defaultLockFilePath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/velmora.lock");
}

QString SingleInstance::processName(qint64 pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (pid <= 0 || !comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.readAll()).trimmed();
}

QCoro::Task<bool> SingleInstance::isFirstInstance() {
    const qint64 ownPid = QCoreApplication::applicationPid();
    QFile existing(_lockFilePath);
    if (existing.open(QIODevice::ReadOnly)) {
        bool isNumber = false;
        const qint64 recordedPid = existing.readAll().trimmed().toLongLong(&isNumber);
        const bool otherLiveCopy =
            isNumber && recordedPid != ownPid && processName(recordedPid) == processName(ownPid);
        if (otherLiveCopy)
            co_return false;
    }

    QSaveFile lock(_lockFilePath);
    const bool written = lock.open(QIODevice::WriteOnly) &&
                         lock.write(QByteArray::number(ownPid) + '\n') > 0 && lock.commit();
    if (!written)
        throw StoreError(QStringLiteral("Cannot write the lock file %1: %2")
                             .arg(_lockFilePath, lock.errorString()));
    co_return true;
}
