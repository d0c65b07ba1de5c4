/*
 * Turns a local socket's byte stream into JSON messages and back, one message per line. Incoming
 * bytes gather in a buffer until a newline arrives, so messages that were split or joined on the
 * way come out whole and in order.
 */
#include "json_line_socket.h"

#include "platform/failure.h"

#include <QLocalSocket>
#include <QPointer>

JsonLineSocket::JsonLineSocket(QLocalSocket* socket, QObject* parent)
    : QObject(parent)
    , m_socket(socket) {
    m_socket->setParent(this);
    connect(m_socket, &QLocalSocket::readyRead, this, &JsonLineSocket::readLines);
    connect(m_socket, &QLocalSocket::disconnected, this, &JsonLineSocket::closed);
}

bool JsonLineSocket::isConnected() const {
    return m_socket->state() == QLocalSocket::ConnectedState;
}

void JsonLineSocket::send(const Json& message) {
    if (!isConnected())
        return;
    // JSON escapes line breaks inside strings, so the newline added here is the only one in the
    // message.
    m_socket->write(QByteArray::fromStdString(message.dump()) + '\n');
}

void JsonLineSocket::close() {
    m_socket->flush();
    m_socket->disconnectFromServer();
}

void JsonLineSocket::readLines() {
    // A receiver may delete this object while handling received(); the guarded pointer then turns
    // null and the loop ends without touching members.
    QPointer<JsonLineSocket> self(this);
    m_pending += m_socket->readAll();
    for (;;) {
        const qsizetype end = m_pending.indexOf('\n');
        if (end < 0) {
            if (m_pending.size() > maxLineBytes)
                m_socket->abort();
            return;
        }
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (line.trimmed().isEmpty())
            continue;
        Json message;
        try {
            message = parseJson(line);
        } catch (const DecodeError&) {
            m_socket->abort();
            return;
        }
        emit received(message);
        if (!self)
            return;
    }
}
