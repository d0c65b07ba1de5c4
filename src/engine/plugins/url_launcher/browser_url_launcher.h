#pragma once

#include "platform/url_launcher.h"

// Opens web pages in the desktop's default browser.
class BrowserUrlLauncher : public UrlLauncher {
public:
    // False for anything but an http or https URL: other schemes would start whatever program
    // the desktop associates with them, not the browser.
    static bool isWebPage(const QUrl& url);

    QCoro::Task<bool> launch(const QUrl& url) override;
};
