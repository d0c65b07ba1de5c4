#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// An exclusive lock on a file that the system releases when its holder ends, however it ends
// (no record of a crashed holder can keep it). While held, the file's content can be read and
// replaced; others can still read it. Unix: flock on a descriptor that is not inherited by
// started programs; Windows: LockFileEx on a byte far past the content, so that readers of the
// content are not blocked.
class ExclusiveFileLock {
public:
    // The lock, or null when another holder has it. Throws StoreError when the file cannot be
    // opened or locked.
    static std::unique_ptr<ExclusiveFileLock> tryAcquire(const QString& path);

    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    // At most maxContentBytes of the content.
    QByteArray read() const;
    // Throws StoreError when the content cannot be written.
    void replace(const QByteArray& content);

    static constexpr qint64 maxContentBytes = 4096;

private:
    using Handle = qintptr;
    ExclusiveFileLock(QString path, Handle handle);

    QString m_path;
    Handle m_handle;
};
