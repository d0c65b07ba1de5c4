#pragma once

#include "decay_info.h"

#include <QCoroTask>
#include <optional>

class HttpClient;

// GET /decay: the decay timer of the tribe the member last played in; none when the member has
// no tribe data. Uses `client` when given, else a client of its own that is closed on every way
// out. Waits at most 8 seconds.
QCoro::Task<std::optional<DecayInfo>> fetchDecayInfo(HttpClient* client = nullptr);
