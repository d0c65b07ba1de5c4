#pragma once

#include "models/decay_info.h"

#include <QCoroTask>
#include <optional>

class HttpClient;
struct HttpResponse;

// GET /decay: the decay timer of the tribe the member last played in; none when the member has
// no tribe data. Uses `client` when given, else a client of its own that is closed on every way
// out. Waits at most 8 seconds.
QCoro::Task<std::optional<DecayInfo>> fetchDecayInfo(HttpClient* client = nullptr);

// How the call reads its reply: none when it carries no tribe data. A body that is not a JSON
// object or a record of the wrong shape throws DecodeError; another status than 200 throws
// GeneralError with the reply's `message`.
std::optional<DecayInfo> decayReply(const HttpResponse& response);
