#include "service_endpoints.h"

#include "platform/dotenv.h"
#include "platform/web_address.h"

#include <QUrl>

namespace {
// The shipped ".env" names the real host; these apply only when it leaves a key out.
const QString defaultOrigin = QStringLiteral("https://service.velmora.example");
const QString apiBaseUrlKey = QStringLiteral("API_BASE_URL");
const QString socketServerUrlKey = QStringLiteral("SOCKET_SERVER_URL");

QString problemWith(const QString& value) {
    if (value.trimmed().isEmpty())
        return QStringLiteral("is empty");
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty())
        return {};
    // Without its user information; text that is no URL at all is not shown, for what it may
    // hold of a password.
    const QString shown = WebAddress::shown(QUrl(value));
    if (shown.isEmpty())
        return QStringLiteral("is not an http(s) URL");
    return QStringLiteral("\"%1\" is not an http(s) URL").arg(shown);
}
} // namespace

QStringList ServiceEndpoints::configurationProblems() {
    const DotEnv& env = DotEnv::instance();
    // Has to come before the getters are called, as they throw when nothing was loaded.
    if (!env.isInitialized())
        return {};
    const QString file = env.source().isEmpty() ? QStringLiteral(".env") : env.source();
    QStringList problems;
    for (const auto& [key, value] : {std::pair{apiBaseUrlKey, apiBaseUrl()},
                                     std::pair{socketServerUrlKey, socketServerUrl()}}) {
        const QString problem = problemWith(value);
        if (!problem.isEmpty())
            problems.append(QStringLiteral("%1: %2 %3").arg(file, key, problem));
    }
    return problems;
}

QString ServiceEndpoints::apiBaseUrl() {
    return DotEnv::instance().value(apiBaseUrlKey, defaultOrigin + QStringLiteral("/ruvurav"));
}

QString ServiceEndpoints::socketServerUrl() {
    return DotEnv::instance().value(socketServerUrlKey, defaultOrigin + QStringLiteral("/"));
}
