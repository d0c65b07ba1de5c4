#pragma once

#include "app_context.h"
#include "app_module.h"
#include "drawing_watch.h"
#include "engine_view.h"
#include "next_frame_callback.h"
#include "scene_graph_backend.h"
#include "service_map.h"
#include "top_level_message_hook.h"
#include "velmora_engine.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <map>
#include <memory>
#include <optional>
#include <string>

class EnginePluginRegistrar;

// The engine behind the C interface: the toolkit, the module, the view, the plug-ins' services.
class Engine : public AppContext {
public:
    // Throws AppModule::LoadError.
    explicit Engine(const VelmoraEngineProject& project);
    // The host's command line, as the project record hands it on.
    static QStringList entryArgumentsOf(const VelmoraEngineProject& project);
    ~Engine() override;

    EngineView& view() { return *m_view; }
    NextFrameCallback& nextFrame() { return *m_nextFrame; }
    const TopLevelMessageHook& topLevelMessageHook() const { return m_hook; }
    PluginRegistrar& registrarFor(const std::string& pluginName);

    // Calls the module's entry; a failure of the entry ends a running loop with code 1.
    void start();
    int run();
    void quit(int exitCode);
    void reloadSystemFonts();

    QQmlEngine& qmlEngine() override { return *m_qmlEngine; }
    void setRootView(QQuickItem* root) override { m_view->setRootView(root); }
    QString assetDirectory() const override { return m_assetDirectory; }
    QStringList entryArguments() const override { return m_entryArguments; }
    const ServiceRegistry& services() const override { return m_services; }
    void exit(int exitCode) override;
    void exitWithin(std::chrono::milliseconds time, int exitCode) override;
    // The code the module asked the process to end with, if it asked.
    std::optional<int> requestedExitCode() const { return m_requestedExitCode; }

private:
    // Qt keeps a reference to these for the application's life.
    int m_argc = 1;
    char* m_argv[2];
    std::unique_ptr<QGuiApplication> m_ownedApplication;
    // The host's command line: it may choose the scene graph's backend.
    QStringList m_entryArguments;
    // Chosen once the application exists and before the view's window is made.
    SceneGraphBackend::Decision m_sceneGraphBackend;

    QString m_assetDirectory;
    AppModule m_module;
    bool m_running = false;
    std::optional<int> m_requestedExitCode;

    // Declared in the order they depend on each other: plug-in services may refer to the view,
    // the view's items to the QML engine.
    std::unique_ptr<QQmlEngine> m_qmlEngine;
    std::unique_ptr<EngineView> m_view;
    std::unique_ptr<NextFrameCallback> m_nextFrame;
    // While a backend that may fall back has not shown that it draws.
    std::unique_ptr<DrawingWatch> m_drawingWatch;
    TopLevelMessageHook m_hook;
    ServiceMap m_services;
    std::map<std::string, std::unique_ptr<EnginePluginRegistrar>> m_registrars;
};
