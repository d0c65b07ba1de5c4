#include "service_request.h"

#include "session/service_endpoints.h"

#include <QRegularExpression>

namespace ServiceRequest {

QUrl apiUrl(const QString& pathAndQuery) {
    return QUrl(ServiceEndpoints::apiBaseUrl() + QLatin1Char('/') + pathAndQuery);
}

QString serviceRoot(const QString& baseUrl) {
    static const QRegularExpression trailingPrefix(QStringLiteral("/ruvurav/?\\z"));
    return QString(baseUrl).replace(trailingPrefix, QString());
}

HttpHeaders headers(const std::optional<QString>& token) {
    HttpHeaders list;
    if (token && !token->isEmpty())
        list.append({QByteArray("Authorization"), "Bearer " + token->toUtf8()});
    list.append({QByteArray("Accept"), QByteArray("application/json")});
    // Asks for the body without compression.
    list.append({QByteArray("Accept-Encoding"), QByteArray("identity")});
    return list;
}

HttpHeaders postHeaders(const QString& token) {
    HttpHeaders list = headers(token);
    list.append({QByteArray("Content-Type"), QByteArray("application/json; charset=UTF-8")});
    return list;
}

} // namespace ServiceRequest
