#pragma once

#include "service_registry.h"

#include <QString>
#include <QStringList>
#include <chrono>

class QQmlEngine;
class QQuickItem;

// What the engine hands the application module's entry: where to build its views, where its
// assets are, what the host passed on, and the services the plug-ins registered.
// Header-only (see ServiceRegistry), so the module does not link the engine.
class AppContext {
public:
    virtual ~AppContext() = default;

    virtual QQmlEngine& qmlEngine() = 0;
    // Puts `root` in the view, filling it; the view takes it over and drops a former root.
    virtual void setRootView(QQuickItem* root) = 0;
    virtual QString assetDirectory() const = 0;
    virtual QStringList entryArguments() const = 0;
    virtual const ServiceRegistry& services() const = 0;
    // Ends the run with `exitCode`, whoever runs the loop: the engine or its host.
    virtual void exit(int exitCode) = 0;
    // Makes sure the process ends with `exitCode` within `time`, whatever holds it up: unless the
    // run has ended by itself by then, the process is ended where it stands.
    virtual void exitWithin(std::chrono::milliseconds time, int exitCode) = 0;
};

// The entry a module exports; the engine calls it once, on the UI thread.
using AppEntry = void (*)(AppContext* context);

// The entry the engine looks for when the project names none. Not `main`: a shared library's
// `main` would clash with the host program's own.
inline constexpr char defaultAppEntryName[] = "velmora_app_main";
