/*
 * Takes an exclusive lock on a file without waiting for it, and reads or overwrites the file
 * through the same handle. tryAcquire opens the file, creating it when absent, and builds an
 * object only once the lock is held, so an object stands for a locked, open handle that it owns.
 * read and replace work through that handle until the destructor gives it up. The file stays on
 * disk afterwards, so its presence does not mean that it is locked.
 */
#include "exclusive_file_lock.h"

#include "failure.h"

#include <QDir>
#include <QFile>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

QString cannotWrite(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot write the lock file %1: %2").arg(path, reason);
}

#if defined(Q_OS_WIN)
// Far past any content: the lock covers no byte that readers read.
constexpr DWORD lockedByteOffsetHigh = 0x40000000;

HANDLE handleOf(qintptr handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The offset is split into two 32-bit halves, so the locked byte lies at 0x40000000 * 2^32 = 2^62.
// Locking and unlocking must name the same byte, which is why both take it from here.
OVERLAPPED lockedByte() {
    OVERLAPPED position = {};
    position.OffsetHigh = lockedByteOffsetHigh;
    return position;
}

// ReadFile and WriteFile move the handle's file pointer, so read() and replace() rewind it before
// each use.
bool seekToStart(HANDLE file) {
    LARGE_INTEGER start = {};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
}
#endif

} // namespace

ExclusiveFileLock::ExclusiveFileLock(QString path, Handle handle)
    : m_path(std::move(path))
    , m_handle(handle) {
}

std::unique_ptr<ExclusiveFileLock> ExclusiveFileLock::tryAcquire(const QString& path) {
#if defined(Q_OS_WIN)
    // No delete sharing: a program that replaces the file by renaming another over it cannot
    // while the lock is held.
    const HANDLE file =
        CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                    GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw StoreError(cannotWrite(path, qt_error_string(int(GetLastError()))));
    OVERLAPPED position = lockedByte();
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &position)) {
        // Kept before CloseHandle, which may overwrite the last error. Only a lock violation means
        // that another holder has the file; the rest are real failures.
        const DWORD error = GetLastError();
        CloseHandle(file);
        if (error == ERROR_LOCK_VIOLATION)
            return nullptr;
        throw StoreError(cannotWrite(path, qt_error_string(int(error))));
    }
    return std::unique_ptr<ExclusiveFileLock>(
        new ExclusiveFileLock(path, reinterpret_cast<Handle>(file)));
#else
    // Not inherited by the programs this process starts: the lock ends with this process.
    const int file =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        throw StoreError(cannotWrite(path, qt_error_string(errno)));
    // flock belongs to this opening of the file, not to the process: a second tryAcquire on the
    // same path is refused even within one process. LOCK_NB makes it return at once instead of
    // waiting.
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(file);
        if (error == EWOULDBLOCK)
            return nullptr;
        throw StoreError(cannotWrite(path, qt_error_string(error)));
    }
    return std::unique_ptr<ExclusiveFileLock>(new ExclusiveFileLock(path, file));
#endif
}

ExclusiveFileLock::~ExclusiveFileLock() {
#if defined(Q_OS_WIN)
    // Closing alone releases the lock too, but possibly some time later.
    OVERLAPPED position = lockedByte();
    UnlockFileEx(handleOf(m_handle), 0, 1, 0, &position);
    CloseHandle(handleOf(m_handle));
#else
    ::close(int(m_handle));
#endif
}

QByteArray ExclusiveFileLock::read() const {
    QByteArray content(maxContentBytes, Qt::Uninitialized);
    qint64 size = 0;
#if defined(Q_OS_WIN)
    const HANDLE file = handleOf(m_handle);
    DWORD count = 0;
    if (seekToStart(file) && ReadFile(file, content.data(), DWORD(content.size()), &count, nullptr))
        size = count;
#else
    // pread may deliver less than asked, so reading goes on from `size` until the buffer is full
    // or the file ends. A signal (EINTR) only repeats the call; another error ends the loop and
    // leaves what was read so far.
    while (size < content.size()) {
        const ssize_t count =
            ::pread(int(m_handle), content.data() + size, size_t(content.size() - size), size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        size += count;
    }
#endif
    // Cuts off the part of the buffer that was never filled, which holds uninitialised bytes.
    content.truncate(size);
    return content;
}

void ExclusiveFileLock::replace(const QByteArray& content) {
    bool written = false;
#if defined(Q_OS_WIN)
    const HANDLE file = handleOf(m_handle);
    DWORD count = 0;
    // The order matters: SetEndOfFile cuts the file at the file pointer, which WriteFile has just
    // left behind the last new byte.
    written = seekToStart(file) &&
              WriteFile(file, content.constData(), DWORD(content.size()), &count, nullptr) &&
              count == DWORD(content.size()) && SetEndOfFile(file);
    const int error = written ? 0 : int(GetLastError());
#else
    // Written over the old content before it is cut to length: a reader never finds it empty.
    qint64 size = 0;
    while (size < content.size()) {
        const ssize_t count = ::pwrite(int(m_handle), content.constData() + size,
                                       size_t(content.size() - size), size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        size += count;
    }
    // Cuts only after a complete write. With 4 bytes over an old 10, bytes 0 to 3 are overwritten
    // and the length then drops from 10 to 4. Empty content skips the loop and just cuts the file
    // to 0.
    written = size == content.size() && ::ftruncate(int(m_handle), size) == 0;
    const int error = written ? 0 : errno;
#endif
    if (!written)
        throw StoreError(cannotWrite(m_path, qt_error_string(error)));
}
