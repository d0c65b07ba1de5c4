#pragma once

#include "platform/http_response.h"

#include <QString>
#include <optional>

// How the realtime link reads the payloads of the service's events.
namespace SocketEventPayload {
// An integer is the count; a map's `count` member is (an integer as it is, else its text
// parsed); anything else is its text parsed. 0 when parsing fails, null included.
int count(const Json& payload);
// A map as it is; null as {message: fallback}; anything else as {message: its text}.
Json messageMap(const Json& payload, const QString& fallbackMessage);
// A text payload as it stands, anything else as JSON text.
QString text(const Json& payload);
// The version event of a /checkversion reply: the eight members of its `data`, none unless the
// status and the `code` are 200 and `data` is there. A body that is not a JSON object, or a
// `data` that is not one, throws DecodeError.
std::optional<Json> versionEvent(const HttpResponse& reply);
} // namespace SocketEventPayload
