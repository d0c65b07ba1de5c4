// The `.env` asset, as the app loads it at start-up, and the service addresses it makes of it.
#include "platform/dotenv.h"
#include "fuzz_input.h"
#include "platform/failure.h"
#include "services/service_request.h"
#include "session/service_endpoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DotEnv& env = DotEnv::instance();
    try {
        env.loadText(FuzzInput::bytes(data, size));
        (void)env.value(QStringLiteral("API_BASE_URL"), QString());
        (void)env.value(QStringLiteral("SOCKET_SERVER_URL"), QString());
        (void)ServiceRequest::apiUrl(QStringLiteral("checkeosid?eosid=x"));
        (void)ServiceRequest::serviceRoot(ServiceEndpoints::apiBaseUrl());
        (void)QUrl(ServiceEndpoints::socketServerUrl());
    } catch (const Failure&) {
    }
    env.reset();
    return 0;
}
