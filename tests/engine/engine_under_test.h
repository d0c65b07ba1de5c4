#pragma once

#include "engine/plugin_registrar.h"
#include "engine/velmora_engine.h"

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
        : m_arguments(std::move(arguments))
        , m_entryPoint(std::move(entryPoint))
        , m_assetsPath(std::move(assetsPath)) {
        for (const QByteArray& argument : m_arguments)
            m_argumentPointers.push_back(argument.constData());
        const VelmoraEngineProject project{
            m_assetsPath.constData(),
            nullptr,
            ENGINE_TEST_MODULE,
            m_entryPoint.isEmpty() ? nullptr : m_entryPoint.constData(),
            static_cast<int>(m_argumentPointers.size()),
            m_argumentPointers.empty() ? nullptr : m_argumentPointers.data(),
            0,
            0,
        };
        controller = velmora_view_controller_create(width, height, velmora_engine_create(&project));
        engine = velmora_view_controller_get_engine(controller);
        view = velmora_view_controller_get_view(controller);
        m_window = findWindow();
    }
    ~EngineUnderTest() { velmora_view_controller_destroy(controller); }
    EngineUnderTest(const EngineUnderTest&) = delete;
    EngineUnderTest& operator=(const EngineUnderTest&) = delete;

    QQuickWindow* window() const { return m_window; }
    // What the test module's entry put in place; null until the entry has run.
    QQuickItem* root() const {
        return m_window->findChild<QQuickItem*>(QStringLiteral("testRoot"));
    }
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

    QList<QByteArray> m_arguments;
    QByteArray m_entryPoint;
    QByteArray m_assetsPath;
    std::vector<const char*> m_argumentPointers;
    QQuickWindow* m_window = nullptr;
};
