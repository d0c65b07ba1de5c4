/*
 * Holds the launcher registration in one plain pointer, so a launcher must be unregistered before
 * it is deleted.
 */
#include "url_launcher.h"

#include "failure.h"

namespace {
UrlLauncher* registeredLauncher = nullptr;
}

UrlLauncher& UrlLauncher::instance() {
    if (!registeredLauncher)
        throw StateError(QStringLiteral("No URL launcher is registered"));
    return *registeredLauncher;
}

void UrlLauncher::setInstance(UrlLauncher* launcher) {
    registeredLauncher = launcher;
}
