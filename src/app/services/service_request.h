#pragma once

#include "platform/http_client.h"

#include <QString>
#include <QUrl>
#include <optional>

// The conventions every call to the community service follows.
namespace ServiceRequest {
// The base URL followed by "/" + `pathAndQuery` (already encoded).
QUrl apiUrl(const QString& pathAndQuery);
// The service root: `baseUrl` without a trailing "/ruvurav" or "/ruvurav/".
QString serviceRoot(const QString& baseUrl);
// "Authorization" (only with a non-empty token), "Accept" and "Accept-Encoding".
HttpHeaders headers(const std::optional<QString>& token);
// As headers(), plus the JSON Content-Type of a POST.
HttpHeaders postHeaders(const QString& token);
} // namespace ServiceRequest
