#include "json_line_socket.h"

#include "failure.h"

#include <QLocalSocket>
#include <QPointer>

JsonLineSocket::JsonLineSocket(QLocalSocket* socket, QObject* parent)
    : QObject(parent)
    , _socket(socket) {
    _socket->setParent(this);
    connect(_socket, &QLocalSocket::readyRead, this, &JsonLineSocket::readLines);
    connect(_socket, &QLocalSocket::disconnected, this, &JsonLineSocket::closed);
}

bool JsonLineSocket::isConnected() const {
    return _socket->state() == QLocalSocket::ConnectedState;
}

void JsonLineSocket::send(const Json& message) {
    if (!isConnected())
        return;
    _socket->write(QByteArray::fromStdString(message.dump()) + '\n');
}

void JsonLineSocket::close() {
    _socket->flush();
    _socket->disconnectFromServer();
}

void JsonLineSocket::readLines() {
    QPointer<JsonLineSocket> self(this);
    _pending += _socket->readAll();
    for (;;) {
        const qsizetype end = _pending.indexOf('\n');
        if (end < 0) {
            if (_pending.size() > maxLineBytes)
                _socket->abort();
            return;
        }
        const QByteArray line = _pending.left(end);
        _pending.remove(0, end + 1);
        if (line.trimmed().isEmpty())
            continue;
        Json message;
        try {
            message = parseJson(line);
        } catch (const DecodeError&) {
            _socket->abort();
            return;
        }
        emit received(message);
        if (!self)
            return;
    }
}
