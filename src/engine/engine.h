#pragma once

#include "app_context.h"
#include "app_module.h"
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
#include <string>

class EnginePluginRegistrar;

// The engine behind the C interface: the toolkit, the module, the view, the plug-ins' services.
class Engine : public AppContext {
public:
    // Throws AppModule::LoadError.
    explicit Engine(const VelmoraEngineProject& project);
    ~Engine() override;

    EngineView& view() { return *_view; }
    NextFrameCallback& nextFrame() { return *_nextFrame; }
    const TopLevelMessageHook& topLevelMessageHook() const { return _hook; }
    PluginRegistrar& registrarFor(const std::string& pluginName);

    // Calls the module's entry; a failure of the entry ends a running loop with code 1.
    void start();
    int run();
    void quit(int exitCode);
    void reloadSystemFonts();

    QQmlEngine& qmlEngine() override { return *_qmlEngine; }
    void setRootView(QQuickItem* root) override { _view->setRootView(root); }
    QString assetDirectory() const override { return _assetDirectory; }
    QStringList entryArguments() const override { return _entryArguments; }
    const ServiceRegistry& services() const override { return _services; }
    void exit(int exitCode) override { quit(exitCode); }

private:
    // Qt keeps a reference to these for the application's life.
    int _argc = 1;
    char* _argv[2];
    std::unique_ptr<QGuiApplication> _ownedApplication;
    // Chosen once the application exists and before the view's window is made.
    SceneGraphBackend::Choice _sceneGraphBackend;

    QString _assetDirectory;
    QStringList _entryArguments;
    AppModule _module;
    bool _running = false;

    // Declared in the order they depend on each other: plug-in services may refer to the view,
    // the view's items to the QML engine.
    std::unique_ptr<QQmlEngine> _qmlEngine;
    std::unique_ptr<EngineView> _view;
    std::unique_ptr<NextFrameCallback> _nextFrame;
    TopLevelMessageHook _hook;
    ServiceMap _services;
    std::map<std::string, std::unique_ptr<EnginePluginRegistrar>> _registrars;
};
