#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <chrono>
#include <functional>

class QTcpSocket;

// A loopback HTTP/1.1 server whose answers a test scripts exactly: any status, any bytes, a
// stall that never answers, a connection cut in the middle of the body, or a reply that
// trickles in a byte at a time. Replies carry no Date unless the test gives the server a clock.
class ScriptedHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target;                     // path and query exactly as sent
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        QString path() const { return QUrl(QString::fromLatin1(target)).path(); }
        QUrlQuery query() const { return QUrlQuery(QUrl(QString::fromLatin1(target))); }
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json; charset=utf-8";
        bool stall = false;   // read the request, never answer
        bool cutBody = false; // promise the whole body, send half of it, close
        // When set, the reply goes out one byte at a time, this long apart (real time).
        std::chrono::milliseconds trickle{0};
        // Further header lines, as they stand.
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    using Handler = std::function<Reply(const Request&)>;

    // On `address`: another loopback address (127.0.0.2) is another origin than 127.0.0.1.
    explicit ScriptedHttpServer(const QHostAddress& address = QHostAddress::LocalHost,
                                QObject* parent = nullptr);

    // Answers requests to `path` (any method); unknown paths get 404.
    void on(const QString& path, Handler handler);
    void reply(const QString& path, Reply reply);
    // From now on every reply carries a Date, as a server writes it (IMF-fixdate, the second
    // cut down), of the time `now` gives when it goes out.
    void sendDates(std::function<QDateTime()> now);
    // The Date header as this server writes it.
    static QByteArray httpDate(const QDateTime& time);

    QUrl url(const QString& path = {}) const;
    const QList<Request>& requests() const { return m_requests; }
    // Requests whose path is `path`.
    QList<Request> requestsTo(const QString& path) const;

    static Reply json(int status, const QByteArray& body);
    // A redirect (301, 302, 303, 307, 308) to `location`.
    static Reply redirect(int status, const QUrl& location);

    // Answers the requests to `path` that a stalling reply left waiting; returns how many.
    int answerStalled(const QString& path, const Reply& reply);

signals:
    void requestReceived();
    // A client closed its connection, or the server closed it after its answer.
    void connectionClosed();

private:
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Reply& reply);

    QHash<QString, Handler> m_handlers;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
    QList<QPair<QString, QPointer<QTcpSocket>>> m_stalled;
    std::function<QDateTime()> m_now;
    // Last, so that it goes first: its sockets still report to the members above as they close.
    QTcpServer m_server;
};
