#pragma once

#include <QString>
#include <QStringList>

// Where the community service lives, from the ".env" configuration. Both throw
// NotInitializedError when the configuration was not loaded.
namespace ServiceEndpoints {
// The card API's base URL (`API_BASE_URL`), ending in "/ruvurav" by default.
QString apiBaseUrl();
// The Socket.IO endpoint (`SOCKET_SERVER_URL`), the service's origin with the path "/".
QString socketServerUrl();
// What is wrong with the configured endpoints, a line for each key that names the file, the key
// and the fault (an empty value, or no http(s) URL); empty when nothing is or nothing was loaded.
// The values are used as they are all the same: this only makes the later network failure
// explainable from the log.
QStringList configurationProblems();
} // namespace ServiceEndpoints
