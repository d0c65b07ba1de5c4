#include "service_endpoints.h"

#include "dotenv.h"

namespace {
// The shipped ".env" names the real host; these apply only when it leaves a key out.
const QString defaultOrigin = QStringLiteral("https://service.velmora.example");
} // namespace

QString ServiceEndpoints::apiBaseUrl() {
    return DotEnv::instance().value(QStringLiteral("API_BASE_URL"),
                                    defaultOrigin + QStringLiteral("/ruvurav"));
}

QString ServiceEndpoints::socketServerUrl() {
    return DotEnv::instance().value(QStringLiteral("SOCKET_SERVER_URL"),
                                    defaultOrigin + QStringLiteral("/"));
}
