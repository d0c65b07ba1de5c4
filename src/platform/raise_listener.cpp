#include "raise_listener.h"

#include "guarded_local_listener.h"
#include "log.h"
#include "raise_request.h"

#include <QLocalSocket>

#if defined(Q_OS_LINUX)
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// Whether the process at the other end runs as this process's user. The socket's own mode
// already keeps others out; this holds even where a socket file's mode is not honoured. On
// Windows the pipe's access list, which QLocalServer::UserAccessOption sets, does the same.
bool isSameUser(const QLocalSocket& connection) {
#if defined(Q_OS_LINUX)
    ucred peer{};
    socklen_t size = sizeof peer;
    const int descriptor = int(connection.socketDescriptor());
    // A failed credentials query counts as another user, so the connection is refused.
    return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == geteuid();
#else
    Q_UNUSED(connection);
    return true;
#endif
}

} // namespace

RaiseListener::RaiseListener(QObject* parent)
    : QObject(parent)
    , m_listener(new GuardedLocalListener({maxConnections, firstLineTime}, lcVelmora(), this)) {
    connect(m_listener, &GuardedLocalListener::accepted, this, &RaiseListener::accept);
}

void RaiseListener::listen(const QString& channelName) {
    m_listener->listen(channelName);
}

QString RaiseListener::channelName() const {
    return m_listener->channelName();
}

void RaiseListener::accept(QLocalSocket* connection) {
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    if (!isSameUser(*connection)) {
        qCDebug(lcVelmora).noquote()
            << QStringLiteral("⚠️ Warning: a process of another user reached the raise "
                              "channel; it was turned away");
        connection->abort();
        connection->deleteLater();
        return;
    }
    connect(connection, &QLocalSocket::readyRead, this, [this, connection] { read(connection); });
    read(connection);
}

void RaiseListener::read(QLocalSocket* connection) {
    if (!connection->canReadLine()) {
        if (connection->bytesAvailable() > maxRequestBytes) {
            connection->abort();
            connection->deleteLater();
        }
        return;
    }
    // The longest valid line is 6 + 1024 + 1 = 1031 bytes, so up to 1032 are read. A longer line
    // comes back without its newline and is refused by activationTokenOf.
    const QByteArray request = connection->readLine(maxRequestBytes + 1);
    connection->disconnectFromServer();
    if (const std::optional<QString> token = RaiseRequest::activationTokenOf(request))
        emit raiseRequested(*token);
}
