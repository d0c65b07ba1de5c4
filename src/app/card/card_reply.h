#pragma once

#include "models/player_data.h"
#include "platform/http_response.h"

#include <QString>
#include <optional>

// How the card reads the service's check replies and the realtime link's events.
namespace CardReply {
// A member that must be a text when present; another type throws DecodeError.
std::optional<QString> textMember(const Json& object, const char* name);
// The reply's `code`, which must be an integer in the range of int when present; anything else
// throws DecodeError, so that no wrapped value passes for 200.
std::optional<int> code(const Json& reply);
// A service date-time text in milliseconds since the epoch; a text that is none throws
// DecodeError.
std::optional<qint64> parsedTime(const std::optional<QString>& text);
// Whether one of the record's ranks has not expired: only then does the session count.
bool hasActiveRank(const PlayerData& record);
} // namespace CardReply
