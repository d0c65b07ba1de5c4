/*
 * Hands a URL to the desktop only once isWebPage has accepted it; a refusal by either gives false.
 */
#include "browser_url_launcher.h"

#include <QDesktopServices>

bool BrowserUrlLauncher::isWebPage(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // The host is required as well: "https:page" has the right scheme but names no server.
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

QCoro::Task<bool> BrowserUrlLauncher::launch(const QUrl& url) {
    co_return isWebPage(url) && QDesktopServices::openUrl(url);
}
