/*
 * Holds the window manager registration in one plain pointer, so the registered object must
 * outlive its registration or be unregistered first.
 */
#include "window_manager.h"

#include "failure.h"

namespace {
WindowManager* registeredWindowManager = nullptr;
}

WindowManager& WindowManager::instance() {
    if (!registeredWindowManager)
        throw StateError(QStringLiteral("No window manager is registered"));
    return *registeredWindowManager;
}

void WindowManager::setInstance(WindowManager* windowManager) {
    registeredWindowManager = windowManager;
}
