#pragma once

#include "plugin_registrar.h"
#include "velmora_engine.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <vector>

// An engine with its view controller, made through the C interface, on the test module.
class EngineUnderTest {
public:
    explicit EngineUnderTest(QByteArray entryPoint = {}, QList<QByteArray> arguments = {},
                             QByteArray assetsPath = "/tmp/velmora-test-assets", int width = 320,
                             int height = 240)
        : _arguments(std::move(arguments))
        , _entryPoint(std::move(entryPoint))
        , _assetsPath(std::move(assetsPath)) {
        for (const QByteArray& argument : _arguments)
            _argumentPointers.push_back(argument.constData());
        const VelmoraEngineProject project{
            _assetsPath.constData(),
            nullptr,
            ENGINE_TEST_MODULE,
            _entryPoint.isEmpty() ? nullptr : _entryPoint.constData(),
            static_cast<int>(_argumentPointers.size()),
            _argumentPointers.empty() ? nullptr : _argumentPointers.data(),
            0,
            0,
        };
        controller = velmora_view_controller_create(width, height, velmora_engine_create(&project));
        engine = velmora_view_controller_get_engine(controller);
        view = velmora_view_controller_get_view(controller);
        _window = findWindow();
    }
    ~EngineUnderTest() { velmora_view_controller_destroy(controller); }
    EngineUnderTest(const EngineUnderTest&) = delete;
    EngineUnderTest& operator=(const EngineUnderTest&) = delete;

    QQuickWindow* window() const { return _window; }
    // What the test module's entry put in place; null until the entry has run.
    QQuickItem* root() const { return _window->findChild<QQuickItem*>(QStringLiteral("testRoot")); }
    PluginRegistrar& registrar(const char* pluginName) const {
        return PluginRegistrar::fromHandle(
            velmora_engine_get_registrar_for_plugin(engine, pluginName));
    }

    VelmoraViewController* controller = nullptr;
    VelmoraEngine* engine = nullptr;
    VelmoraView* view = nullptr;

private:
    // The view's window, found among the application's windows by its native window. Found
    // once: asking a closed window for its native window would make it a new one.
    QQuickWindow* findWindow() const {
        const auto nativeWindow = static_cast<WId>(velmora_view_get_native_window(view));
        for (QWindow* candidate : QGuiApplication::topLevelWindows()) {
            if (candidate->winId() == nativeWindow)
                return qobject_cast<QQuickWindow*>(candidate);
        }
        return nullptr;
    }

    QList<QByteArray> _arguments;
    QByteArray _entryPoint;
    QByteArray _assetsPath;
    std::vector<const char*> _argumentPointers;
    QQuickWindow* _window = nullptr;
};
