#pragma once

#include <QCoroTask>
#include <QUrl>

// Opens a URL outside the app (the default browser). The UI engine registers the real launcher;
// tests register a fake. Implementations may live in libraries that do not link the platform
// library, so the interface itself needs nothing from it.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;

    // True when the URL was handed to the browser.
    virtual QCoro::Task<bool> launch(const QUrl& url) = 0;

    // The registered launcher; throws StateError when none is registered.
    static UrlLauncher& instance();
    // Registers the process-wide launcher (not owned); nullptr unregisters it.
    static void setInstance(UrlLauncher* launcher);
};
