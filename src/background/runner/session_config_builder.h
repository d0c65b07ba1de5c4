#pragma once

#include "platform/http_response.h"

#include <QCoroTask>

// The background session's configuration record, built from what the window app stored: the
// keychain's token, the EOS ID and player name, the ".env" addresses and the device identity.
// Throws StateError with a line for the member when there is no session to run.
class SessionConfigBuilder {
public:
    static QCoro::Task<Json> build();
};
