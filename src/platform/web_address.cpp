#include "web_address.h"

namespace {
int defaultPort(const QString& scheme) {
    if (scheme == QLatin1String("http"))
        return 80;
    if (scheme == QLatin1String("https"))
        return 443;
    return -1;
}
} // namespace

bool WebAddress::sameOrigin(const QUrl& url, const QUrl& other) {
    const QString scheme = url.scheme().toLower();
    return scheme == other.scheme().toLower() && url.host().toLower() == other.host().toLower() &&
           url.port(defaultPort(scheme)) == other.port(defaultPort(scheme));
}

QString WebAddress::shown(const QUrl& url, QUrl::FormattingOptions options) {
    return url.toString(options | QUrl::RemoveUserInfo);
}
