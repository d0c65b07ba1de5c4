#include "http_client.h"

#include "clock.h"
#include "failure.h"
#include "log.h"
#include "web_address.h"

#include <QCoroSignal>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace {

std::chrono::milliseconds configuredDefaultTimeout{15000};

const QString closedDescription = QStringLiteral("Connection closed: the HTTP client was closed");

// Qt ends a reply whose connection closed before its Content-Length was reached as a whole one
// when it sees the close before the last read (one cut reply in one or two thousand on loopback).
// A body Qt decompressed is no longer the length the header names, so only plain ones count.
bool endedShortOfItsLength(const QNetworkReply& reply, qsizetype received) {
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed();
    if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0)
        return false;
    bool stated = false;
    const qint64 promised = reply.rawHeader("Content-Length").trimmed().toLongLong(&stated);
    return stated && received < promised;
}

// The coroutine may be running inside one of the reply's own signals when it lets go of the reply,
// so deletion is left to the event loop.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

} // namespace

HttpClient::HttpClient(QObject* parent)
    : QObject(parent)
    , m_timeout(configuredDefaultTimeout) {
}

HttpClient::~HttpClient() {
    close();
}

std::chrono::milliseconds HttpClient::defaultTimeout() {
    return configuredDefaultTimeout;
}

void HttpClient::setDefaultTimeout(std::chrono::milliseconds timeout) {
    configuredDefaultTimeout = timeout;
}

QCoro::Task<HttpResponse> HttpClient::get(const QUrl& url, const HttpHeaders& headers) {
    return send("GET", url, headers, {});
}

QCoro::Task<HttpResponse> HttpClient::post(const QUrl& url, const HttpHeaders& headers,
                                           const QByteArray& body) {
    return send("POST", url, headers, body);
}

HttpClient& HttpClient::alive(const QPointer<HttpClient>& client) {
    if (!client)
        throw TransportError(closedDescription);
    return *client;
}

void HttpClient::close() {
    m_closed = true;
    // A resumed send() removes its reply from m_inFlight, so the loop runs over a copy that such a
    // removal cannot disturb.
    const auto replies = m_inFlight;
    for (QNetworkReply* reply : replies)
        reply->abort();
}

QCoro::Task<HttpResponse> HttpClient::send(QByteArray verb, QUrl url, HttpHeaders headers,
                                           QByteArray body) {
    if (m_closed)
        throw TransportError(closedDescription);

    QNetworkRequest request(url);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // Qt's default follows a redirect to any host with every header, the token included. Each hop
    // is held to the one before it, so a chain never leaves the first request's origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);

    std::unique_ptr<QNetworkReply, DeleteLater> reply(verb == "POST" ? m_network.post(request, body)
                                                                     : m_network.get(request));
    m_inFlight.insert(reply.get());

    bool tooLarge = false;
    connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
            [&tooLarge, &reply](qint64 received, qint64 total) {
                if (received <= maxReplyBytes && total <= maxReplyBytes)
                    return;
                tooLarge = true;
                reply->abort();
            });

    bool timedOut = false;
    auto timer = Clock::instance().createTimer();
    timer->setSingleShot(true);
    connect(timer.get(), &Timer::timeout, reply.get(), [&timedOut, &reply] {
        timedOut = true;
        reply->abort();
    });
    timer->start(m_timeout);

    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    timer->stop();
    m_inFlight.remove(reply.get());

    const QString shownUrl = WebAddress::shown(url, QUrl::RemoveQuery);
    if (timedOut)
        throw TimeoutError(
            QStringLiteral("TimeoutException: no complete reply from %1 within %2 ms")
                .arg(shownUrl, QString::number(m_timeout.count())));
    if (tooLarge)
        throw DecodeError(
            QStringLiteral("FormatException: the reply from %1 is larger than %2 bytes")
                .arg(shownUrl, QString::number(maxReplyBytes)));
    if (reply->error() == QNetworkReply::InsecureRedirectError) {
        const QUrl target = reply->url().resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
        const QString refused =
            QStringLiteral("ClientException: redirect to another origin refused: ") + target.host();
        qCWarning(lcHttp).noquote() << refused;
        throw TransportError(refused);
    }
    if (reply->error() == QNetworkReply::OperationCanceledError)
        throw TransportError(closedDescription);
    // Codes below 200 are failures of the connection itself (refused, reset, cut off mid-body);
    // the others describe an HTTP status, whose reply is still a complete answer.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool connectionFailed = reply->error() > QNetworkReply::NoError && reply->error() < 200;
    if (connectionFailed || !status.isValid())
        throw TransportError(QStringLiteral("ClientException: ") + reply->errorString());

    HttpResponse response;
    response.status = status.toInt();
    response.body = reply->readAll();
    if (endedShortOfItsLength(*reply, response.body.size()))
        throw TransportError(
            QStringLiteral("ClientException: Connection closed before full body was received (%1 "
                           "of %2 bytes)")
                .arg(QString::number(response.body.size()),
                     QString::fromLatin1(reply->rawHeader("Content-Length").trimmed())));
    response.contentType = reply->rawHeader("Content-Type");
    response.date = reply->rawHeader("Date");
    emit replied(response);
    co_return response;
}
