/*
 * Opens a local channel and hands each connection it admits to whoever listens for the accepted
 * signal. On Unix a socket notifier starts a round of accepting; on Windows QLocalServer supplies
 * the connections. Both ways end in the same admission step, which enforces the connection limit,
 * starts the deadline for the first line and only then emits the signal. When descriptors run out,
 * a spare one is given up to take a waiting connection off the queue, and if that fails too, the
 * notifier rests until a timer turns it on again.
 */
#include "guarded_local_listener.h"

#include "clock.h"
#include "failure.h"
#include "log.h"

#include <QFileInfo>
#include <QLocalSocket>

#if defined(Q_OS_WIN)
#include <QLocalServer>
#else
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace std::chrono_literals;

namespace {

QString cannotListen(const QString& name, const QString& reason) {
    return QStringLiteral("Cannot listen on %1: %2").arg(name, reason);
}

#if !defined(Q_OS_WIN)
// As many as QLocalServer lets wait.
constexpr int backlog = 50;
// A burst is taken in rounds, so that the event loop goes on between them.
constexpr int acceptsPerRound = 64;
// Out of descriptors with no spare one either: how long accepting rests before it tries again,
// instead of being woken at once by the same waiting connection.
constexpr auto restTime = 100ms;

int openSpare() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// EMFILE is the limit of this process, ENFILE that of the whole system; closing connections here
// may not cure the second.
bool isOutOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE;
}

int acceptFrom(int descriptor) {
    // The flags are set in the same call, so a program started meanwhile cannot inherit the
    // descriptor.
    return ::accept4(descriptor, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}
#endif

} // namespace

GuardedLocalListener::GuardedLocalListener(Limits limits, const QLoggingCategory& category,
                                           QObject* parent)
    : QObject(parent)
    , m_limits(limits)
    , m_category(category)
#if defined(Q_OS_WIN)
    , m_server(new QLocalServer(this))
#endif
{
#if defined(Q_OS_WIN)
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // Several connections may be waiting behind one signal, so the queue is emptied each time.
        while (QLocalSocket* connection = m_server->nextPendingConnection())
            take(connection);
    });
#endif
}

GuardedLocalListener::~GuardedLocalListener() {
    close();
}

QString GuardedLocalListener::channelName() const {
    return m_name;
}

#if defined(Q_OS_WIN)

void GuardedLocalListener::listen(const QString& name) {
    close();
    QLocalServer::removeServer(name);
    if (!m_server->listen(name))
        throw StoreError(cannotListen(name, m_server->errorString()));
    m_name = m_server->fullServerName();
}

void GuardedLocalListener::close() {
    m_server->close();
    m_name.clear();
}

#else

void GuardedLocalListener::listen(const QString& name) {
    close();
    const QString path = QFileInfo(name).absoluteFilePath();
    // Bound in a folder only this user can enter, given this user's mode and then moved into
    // place in one step: the channel is never open to others, and a file left behind is replaced.
    QTemporaryDir staging(QFileInfo(path).absolutePath() + QStringLiteral("/.channel-XXXXXX"));
    if (!staging.isValid())
        throw StoreError(cannotListen(path, staging.errorString()));
    const QByteArray bound = QFile::encodeName(staging.filePath(QStringLiteral("s")));
    sockaddr_un address{};
    // The limit applies to the longer staging path, not just the final one. One byte must stay
    // free for the closing zero, which the zeroed struct supplies: with a 108-byte sun_path, 107
    // bytes pass and 108 are refused.
    if (size_t(bound.size()) >= sizeof address.sun_path)
        throw StoreError(cannotListen(path, QStringLiteral("the name is too long")));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bound.constData(), size_t(bound.size()));

    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        throw StoreError(cannotListen(path, qt_error_string(errno)));
    // The order matters: the mode is set and listening begins while the socket is still in the
    // staging folder, so whoever finds it at its final path can connect at once. If a step fails,
    // the ones after it are skipped, and the staging folder is removed with whatever is left in
    // it.
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(bound.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(descriptor, backlog) != 0 ||
        ::rename(bound.constData(), QFile::encodeName(path).constData()) != 0) {
        // Saved first, because closing the descriptor may overwrite errno.
        const int error = errno;
        ::close(descriptor);
        throw StoreError(cannotListen(path, qt_error_string(error)));
    }
    m_descriptor = descriptor;
    m_spare = openSpare();
    m_name = path;
    m_notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &GuardedLocalListener::acceptPending);
}

void GuardedLocalListener::close() {
    // Makes a second call harmless, such as the destructor's after an explicit close, and keeps it
    // from removing a file this object does not own.
    if (m_descriptor < 0)
        return;
    // Possibly called from a connection's signal while the notifier is being delivered.
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
    if (m_resume)
        m_resume->stop();
    ::close(m_descriptor);
    m_descriptor = -1;
    if (m_spare >= 0)
        ::close(m_spare);
    m_spare = -1;
    QFile::remove(m_name);
    m_name.clear();
}

void GuardedLocalListener::acceptPending() {
    // The descriptor is checked again on each pass because a receiver of the accepted signal may
    // close the listener. With 100 connections waiting, one call takes 64; the notifier fires
    // again for the other 36, since the socket is still readable.
    for (int round = 0; round < acceptsPerRound && m_descriptor >= 0; ++round) {
        const int descriptor = acceptFrom(m_descriptor);
        if (descriptor >= 0) {
            auto* connection = new QLocalSocket(this);
            if (connection->setSocketDescriptor(descriptor)) {
                take(connection);
            } else {
                qCWarning(m_category).noquote()
                    << QStringLiteral("⚠️ Warning: a connection to %1 could "
                                      "not be read: %2")
                           .arg(m_name, connection->errorString());
                ::close(descriptor);
                delete connection;
            }
            continue;
        }
        const int error = errno;
        // An interrupted call or a client that gave up while queued says nothing about the next
        // connection, so the loop goes on.
        if (error == EINTR || error == ECONNABORTED)
            continue;
        if (isOutOfDescriptors(error)) {
            turnAwayOne();
            continue;
        }
        // These two mean that the queue is empty, the normal end of a round.
        if (error != EAGAIN && error != EWOULDBLOCK)
            qCWarning(m_category).noquote()
                << QStringLiteral("⚠️ Warning: accepting on %1 failed: %2")
                       .arg(m_name, qt_error_string(error));
        return;
    }
}

void GuardedLocalListener::turnAwayOne() {
    if (!m_turningAway)
        qCWarning(m_category).noquote()
            << QStringLiteral("⚠️ Warning: %1 is out of file descriptors; "
                              "connections are closed at once until some end")
                   .arg(m_name);
    m_turningAway = true;
    // Closing the spare frees one descriptor, just enough to accept the waiting connection.
    // Closing that one frees it again for the new spare. Without this the connection would stay
    // queued and keep waking the notifier.
    if (m_spare >= 0)
        ::close(m_spare);
    m_spare = -1;
    const int descriptor = acceptFrom(m_descriptor);
    // Read before the close and the open below, which may change errno.
    const int error = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    m_spare = openSpare();
    // Something else took the freed descriptor, or there was no spare to give up, so the
    // connection is still queued.
    if (descriptor < 0 && isOutOfDescriptors(error))
        pause();
}

void GuardedLocalListener::pause() {
    m_notifier->setEnabled(false);
    if (!m_resume) {
        m_resume = Clock::instance().createTimer();
        m_resume->setSingleShot(true);
        connect(m_resume.get(), &Timer::timeout, this, &GuardedLocalListener::resume);
    }
    m_resume->start(restTime);
}

void GuardedLocalListener::resume() {
    if (!m_notifier)
        return;
    // The spare may have been lost while descriptors were short; this is the chance to get it
    // back.
    if (m_spare < 0)
        m_spare = openSpare();
    m_notifier->setEnabled(true);
}

#endif

void GuardedLocalListener::take(QLocalSocket* connection) {
    // With a limit of 2 and two held, the third is aborted without entering the set, so the count
    // stays at 2 and no signal is emitted for it.
    if (m_connections.size() >= m_limits.maxConnections) {
        if (!m_turningAway)
            qCWarning(m_category).noquote()
                << QStringLiteral("⚠️ Warning: %1 holds %2 connections; further ones are "
                                  "closed at once until some end")
                       .arg(m_name)
                       .arg(m_limits.maxConnections);
        m_turningAway = true;
        connection->abort();
        delete connection;
        return;
    }
    m_turningAway = false;
    m_connections.insert(connection);
    connect(connection, &QLocalSocket::disconnected, this,
            [this, connection] { release(connection); });
    // A connection leaves the set when it disconnects, even if its owner deletes it later; this
    // covers one deleted without that signal. Removing it twice does no harm, and the pointer is
    // only compared, never followed.
    connect(connection, &QObject::destroyed, this, &GuardedLocalListener::release);

    // The deadline goes with the connection, and once a complete line has come.
    Timer* deadline = Clock::instance().createTimer().release();
    // The connection now owns the timer, so deleting the connection also ends its deadline.
    deadline->setParent(connection);
    deadline->setSingleShot(true);
    connect(deadline, &Timer::timeout, this, [this, connection] {
        qCDebug(m_category).noquote()
            << QStringLiteral("A connection to %1 sent no complete line within "
                              "%2 s; it was closed")
                   .arg(m_name)
                   .arg(m_limits.firstLineTime.count() / 1000.0);
        connection->abort();
    });
    // Connected before the taker reads, so that the line is seen before it is read.
    connect(connection, &QLocalSocket::readyRead, deadline, [connection, deadline] {
        // Part of a line leaves the deadline running, and it is not restarted, so sending a byte
        // now and then gains no time.
        if (connection->canReadLine()) {
            deadline->stop();
            // Deleted later because this handler belongs to the timer; its deletion also ends this
            // connection to readyRead.
            deadline->deleteLater();
        }
    });
    deadline->start(m_limits.firstLineTime);
    // Emitted last, so that the count and the deadline already hold if the receiver reads, aborts
    // or closes at once.
    emit accepted(connection);
}

void GuardedLocalListener::release(QObject* connection) {
    m_connections.remove(connection);
}
