#pragma once

#include "platform/http_response.h"

#include <QByteArray>
#include <QObject>

class QLocalSocket;

// One end of the session channel: one JSON map per line over a local socket. A line longer
// than maxLineBytes, or one that is not JSON, ends the connection: the other end is not a
// session program.
class JsonLineSocket : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxLineBytes = 2 * 1024 * 1024;

    // Takes the socket over.
    explicit JsonLineSocket(QLocalSocket* socket, QObject* parent = nullptr);

    void send(const Json& message);
    // Sends what is still buffered, then disconnects.
    void close();
    bool isConnected() const;

signals:
    void received(const Json& message);
    void closed();

private:
    void readLines();

    QLocalSocket* m_socket;
    QByteArray m_pending;
};
