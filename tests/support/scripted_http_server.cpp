/*
 * A small HTTP server whose replies are scripted by path. Bytes gather in a buffer for each socket
 * until a request is complete; it is then recorded, announced and handed to its path's handler,
 * and the resulting reply is written. A reply can also misbehave on purpose: stall until
 * answerStalled() is called, drip out byte by byte, or break off halfway. Everything runs on
 * signals, so the thread needs a running event loop.
 */
#include "scripted_http_server.h"

#include <QLocale>
#include <QTcpSocket>
#include <QTimer>

ScriptedHttpServer::ScriptedHttpServer(const QHostAddress& address, QObject* parent)
    : QObject(parent) {
    // Port 0 takes any free port, which url() then reports.
    m_server.listen(address, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so all of them are taken.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // The buffer goes with the socket, since the map is keyed by its pointer and a
                // later socket could get the same address.
                m_buffers.remove(socket);
                socket->deleteLater();
                emit connectionClosed();
            });
        }
    });
}

void ScriptedHttpServer::on(const QString& path, Handler handler) {
    // A second handler for the same path replaces the first, so a test can change an answer
    // midway.
    m_handlers.insert(path, std::move(handler));
}

void ScriptedHttpServer::reply(const QString& path, Reply reply) {
    on(path, [reply](const Request&) { return reply; });
}

void ScriptedHttpServer::sendDates(std::function<QDateTime()> now) {
    m_now = std::move(now);
}

QByteArray ScriptedHttpServer::httpDate(const QDateTime& time) {
    // The C locale keeps day and month names English whatever the system's language. The epoch
    // gives "Thu, 01 Jan 1970 00:00:00 GMT".
    return QLocale::c().toString(time.toUTC(), u"ddd, dd MMM yyyy hh:mm:ss 'GMT'").toLatin1();
}

ScriptedHttpServer::Reply ScriptedHttpServer::json(int status, const QByteArray& body) {
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

ScriptedHttpServer::Reply ScriptedHttpServer::redirect(int status, const QUrl& location) {
    Reply reply;
    reply.status = status;
    // An empty content type makes answer() leave that header out.
    reply.contentType.clear();
    reply.headers.append({"Location", location.toEncoded()});
    return reply;
}

int ScriptedHttpServer::answerStalled(const QString& path, const Reply& reply) {
    int answered = 0;
    for (auto it = m_stalled.begin(); it != m_stalled.end();) {
        if (it->first != path) {
            ++it;
            continue;
        }
        // A request whose socket is null is dropped without being counted, so the result tells how
        // many were handed the reply.
        if (it->second) {
            answer(it->second, reply);
            ++answered;
        }
        it = m_stalled.erase(it);
    }
    return answered;
}

QUrl ScriptedHttpServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://%1:%2%3")
                    .arg(m_server.serverAddress().toString(),
                         QString::number(m_server.serverPort()), path));
}

QList<ScriptedHttpServer::Request> ScriptedHttpServer::requestsTo(const QString& path) const {
    QList<Request> found;
    for (const Request& request : m_requests)
        if (request.path() == path)
            found.append(request);
    return found;
}

// Runs for each piece that arrives and returns early until the whole request is there; the buffer
// keeps the pieces between calls.
void ScriptedHttpServer::readFrom(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    Request request;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line's "\r\n\r\n": with headers ending at 100 and a length of 5, the
    // request is complete at 109 bytes.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();

    // Recorded before the handler runs, so a handler that looks at the requests finds the current
    // one among them.
    m_requests.append(request);
    emit requestReceived();
    const auto handler = m_handlers.constFind(request.path());
    const Reply reply = handler == m_handlers.cend() ? json(404, R"({"message":"not found"})")
                                                     : (*handler)(request);
    // The socket is remembered for answerStalled(), and answer() below then writes nothing, which
    // leaves the client waiting.
    if (reply.stall)
        m_stalled.append({request.path(), socket});
    answer(socket, reply);
}

void ScriptedHttpServer::answer(QTcpSocket* socket, const Reply& reply) {
    if (reply.stall)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    if (m_now)
        head += "Date: " + httpDate(m_now()) + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    // The length announced above is the full one even for a cut body: of 10 bytes only 5 follow,
    // and the client sees the connection end too early.
    const QByteArray bytes =
        head + (reply.cutBody ? reply.body.left(reply.body.size() / 2) : reply.body);
    if (reply.trickle.count() > 0) {
        // A child of the socket: it stops when the client gives up and the socket goes.
        auto* drip = new QTimer(socket);
        connect(drip, &QTimer::timeout, socket,
                [socket, drip, bytes, sent = qsizetype(0)]() mutable {
                    // One byte for each tick, headers included: 200 bytes at 10 ms take about two
                    // seconds. The counter lives in the lambda, hence mutable.
                    socket->write(bytes.mid(sent++, 1));
                    if (sent < bytes.size())
                        return;
                    drip->stop();
                    socket->disconnectFromHost();
                });
        drip->start(reply.trickle);
        return;
    }
    // One write: a second small one would wait for the client's delayed acknowledgement.
    socket->write(bytes);
    // Closes only after the pending bytes are written, so the reply isn't lost.
    socket->disconnectFromHost();
}
