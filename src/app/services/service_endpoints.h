#pragma once

#include <QString>

// Where the community service lives, from the ".env" configuration. Both throw
// NotInitializedError when the configuration was not loaded.
namespace ServiceEndpoints {
// The card API's base URL (`API_BASE_URL`), ending in "/ruvurav" by default.
QString apiBaseUrl();
// The Socket.IO endpoint (`SOCKET_SERVER_URL`), the service's origin with the path "/".
QString socketServerUrl();
} // namespace ServiceEndpoints
