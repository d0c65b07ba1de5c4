/*
 * Runs three dependent waits as one chain of callbacks: a keychain read, a WebSocket handshake and
 * an HTTP request. Each step is started by the answer to the one before it, and the token from the
 * first is kept in m_token because both later steps send it. The chain ends in finished() when the
 * HTTP request returns 200; an error on the way is told through failed() with a text naming its
 * step.
 */
#include "floor_waits.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrlQuery>
#include <qt6keychain/keychain.h>

namespace {
// The floor's own device, so that its card session never stands in for the app's.
const QString deviceId = QStringLiteral("bench-floor-device");
const QString version = QStringLiteral("9.9.9.0");
} // namespace

FloorWaits::FloorWaits(Member member, QObject* parent)
    : QObject(parent)
    , m_member(std::move(member)) {
    connect(&m_link, &QWebSocket::textMessageReceived, this, &FloorWaits::onFrame);
    connect(&m_link, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this] { emit failed(QStringLiteral("realtime link: ") + m_link.errorString()); });
}

void FloorWaits::start() {
    readToken();
}

void FloorWaits::readToken() {
    // The job deletes itself after reporting, which is QtKeychain's default, so nothing here frees
    // it; the parent covers the case where this object goes first.
    auto* job = new QKeychain::ReadPasswordJob(QStringLiteral("velmora"), this);
    job->setKey(QStringLiteral("SessionToken"));
    connect(job, &QKeychain::Job::finished, this, [this, job] {
        if (job->error() != QKeychain::NoError)
            emit failed(QStringLiteral("keychain: ") + job->errorString());
        else
            connectLink(job->textData());
    });
    job->start();
}

void FloorWaits::connectLink(const QString& token) {
    m_token = token;
    // Scheme, path and query of the given address are replaced, while its host and port stay.
    // EIO=4 selects the Engine.IO protocol revision, and naming the websocket transport skips the
    // long-polling start.
    QUrl address(m_member.socketServerUrl);
    address.setScheme(QStringLiteral("ws"));
    address.setPath(QStringLiteral("/socket.io/"));
    address.setQuery(QStringLiteral("EIO=4&transport=websocket&hwid=") + deviceId);
    m_link.open(address);
}

void FloorWaits::onFrame(const QString& frame) {
    // The first digit is the Engine.IO packet type. For type 4, a message, the second digit is the
    // Socket.IO type: "40" is a connect and "44" a connect error. A frame such as "42[...]"
    // matches no branch and is ignored.
    if (frame.startsWith(u'0')) {
        // Engine.IO is open: the Socket.IO connect carries the token.
        const QJsonObject auth{{QStringLiteral("token"), m_token}};
        m_link.sendTextMessage(QStringLiteral("40") + QString::fromUtf8(QJsonDocument(auth).toJson(
                                                          QJsonDocument::Compact)));
    } else if (frame.startsWith(QStringLiteral("40"))) {
        startCardSession();
    } else if (frame.startsWith(QStringLiteral("44"))) {
        // Dropping the two type digits leaves the server's own payload as the reason.
        emit failed(QStringLiteral("realtime link refused: ") + frame.mid(2));
    } else if (frame == u'2') {
        // Answers the service's ping, as a client that stays connected must.
        m_link.sendTextMessage(QStringLiteral("3"));
    }
}

void FloorWaits::startCardSession() {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("eosid"), m_member.eosId);
    query.addQueryItem(QStringLiteral("hwid"), deviceId);
    query.addQueryItem(QStringLiteral("version"), version);
    query.addQueryItem(QStringLiteral("mode"), QStringLiteral("start"));
    query.addQueryItem(QStringLiteral("name"), m_member.name);
    QUrl url(m_member.apiBaseUrl + QStringLiteral("/checkeosid"));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
    request.setRawHeader("Accept", "application/json");
    QNetworkReply* reply = m_network.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Deletion waits for the event loop, so the attribute and the body can still be read
        // below.
        reply->deleteLater();
        // Without an HTTP answer the attribute is unset and converts to 0, so a refused connection
        // is reported as "HTTP 0" with whatever body there is.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 200)
            emit finished();
        else
            emit failed(QStringLiteral("card session start: HTTP %1 %2")
                            .arg(status)
                            .arg(QString::fromUtf8(reply->readAll())));
    });
}
