#pragma once

#include "http_response.h"

#include <QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <chrono>

class QNetworkReply;
class QNetworkRequest;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// GET and POST over QNetworkAccessManager with one time-out over the whole exchange (until the
// full body is read). Transport failures throw TransportError, time-outs TimeoutError, both with
// the client's own description; a body larger than maxReplyBytes is malformed (DecodeError), and
// the request is dropped as soon as it is known to be. `close` aborts every request in flight
// and refuses new ones.
//
// A redirect is followed only on the request's own origin (scheme, host and port), at most
// maxRedirects times: the headers go along with it, the bearer token among them. One to another
// origin is refused as a TransportError, logged, that names only the target's host. Descriptions
// never show a URL's user information.
class HttpClient : public QObject {
    Q_OBJECT
public:
    // The service's largest replies (a points history, the online members) are tens of
    // kilobytes; a body past this is no reply of its, and reading it whole would only cost memory.
    static constexpr qint64 maxReplyBytes = 2 * 1024 * 1024;
    // A moved endpoint takes one hop, a proxy's trailing-slash rule another: more is a loop.
    static constexpr int maxRedirects = 5;

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // The time-out new clients start with: 15 seconds unless a test shortens it.
    static std::chrono::milliseconds defaultTimeout();
    static void setDefaultTimeout(std::chrono::milliseconds timeout);

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::chrono::milliseconds timeout() const { return m_timeout; }

    QCoro::Task<HttpResponse> get(const QUrl& url, const HttpHeaders& headers = {});
    QCoro::Task<HttpResponse> post(const QUrl& url, const HttpHeaders& headers,
                                   const QByteArray& body);

    void close();
    bool isClosed() const { return m_closed; }

    // The client a call was given; once it is gone the call fails as one on a closed client.
    // (A coroutine that outlives its caller holds a QPointer, never a reference.)
    static HttpClient& alive(const QPointer<HttpClient>& client);

signals:
    // Every complete reply, whatever its status, before its caller goes on.
    void replied(const HttpResponse& response);

private:
    QCoro::Task<HttpResponse> send(QByteArray verb, QUrl url, HttpHeaders headers, QByteArray body);

    QNetworkAccessManager m_network;
    QSet<QNetworkReply*> m_inFlight;
    std::chrono::milliseconds m_timeout;
    bool m_closed = false;
};
