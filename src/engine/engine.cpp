#include "engine.h"

#include "engine_plugin_registrar.h"
#include "exit_guard.h"
#include "graphics_setting.h"
#include "platform/clock.h"
#include "process_replacement.h"
#include "software_fallback.h"
#include "system_fonts.h"

#include <QDir>
#include <QThreadPool>
#include <cstdio>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {
char programName[] = "velmora";

QString fromUtf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// A host may name its files relative to itself (the Windows host does): they are found beside
// the program, wherever it was started from.
QString besideProgram(const char* path) {
    const QString text = QDir::fromNativeSeparators(fromUtf8(path));
    return text.isEmpty() ? text : QDir(QCoreApplication::applicationDirPath()).filePath(text);
}

} // namespace

QStringList Engine::entryArgumentsOf(const VelmoraEngineProject& project) {
    QStringList arguments;
    for (int i = 0; i < project.entry_argument_count && project.entry_arguments; ++i)
        arguments.append(fromUtf8(project.entry_arguments[i]));
    return arguments;
}

Engine::Engine(const VelmoraEngineProject& project)
    : m_argv{programName, nullptr}
    , m_ownedApplication(QCoreApplication::instance()
                             ? nullptr
                             : std::make_unique<QGuiApplication>(m_argc, m_argv))
    , m_entryArguments(entryArgumentsOf(project))
    , m_sceneGraphBackend(
          SceneGraphBackend::applyForThisProcess(m_entryArguments, GraphicsSetting::read()))
    , m_assetDirectory(besideProgram(project.assets_path))
    , m_module(AppModule::load(besideProgram(project.module_path), fromUtf8(project.entry_point)))
    , m_qmlEngine(std::make_unique<QQmlEngine>())
    , m_view(std::make_unique<EngineView>())
    , m_nextFrame(std::make_unique<NextFrameCallback>(*m_view)) {
    // The end of the run is the view's to decide (see closed), not Qt's last-window rule.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Qt's painter splits a large fill or image conversion into slices for the shared thread
    // pool, one per core: for the software scene graph's small repaints that woke every slice's
    // thread each frame (about 200 wake-ups a second on the card). Nothing else of the app uses
    // the pool, and one thread draws such a frame as fast.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QObject::connect(m_view.get(), &EngineView::closed, m_view.get(), [this] { quit(0); });
    if (m_sceneGraphBackend.fallsBack) {
        m_drawingWatch = std::make_unique<DrawingWatch>(*m_view, Clock::instance().createTimer());
        QObject::connect(m_drawingWatch.get(), &DrawingWatch::cannotDraw, m_view.get(),
                         [this](const QString& reason) {
                             SoftwareFallback::run(m_sceneGraphBackend.choice, reason,
                                                   m_entryArguments,
                                                   SoftwareFallback::forThisProcess());
                         });
    }
    // The copy that replaces a process whose view could not draw starts once that one is gone.
    ProcessReplacement::waitForTheReplacedProcess();
}

Engine::~Engine() {
    // The root's controllers still talk to the plug-ins' services when they go, so the root goes
    // first. A host that runs its own loop never ends a Qt loop that would have dropped it.
    m_view->setRootView(nullptr);
}

PluginRegistrar& Engine::registrarFor(const std::string& pluginName) {
    auto& registrar = m_registrars[pluginName];
    if (!registrar)
        registrar = std::make_unique<EnginePluginRegistrar>(*m_view, m_services, m_hook);
    return *registrar;
}

void Engine::start() {
    try {
        m_module.runEntry(*this);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "The application module's entry failed: %s\n", failure.what());
        std::fflush(stderr);
        quit(1);
    }
}

int Engine::run() {
    m_running = true;
    const int exitCode = QCoreApplication::exec();
    m_running = false;
    return exitCode;
}

void Engine::quit(int exitCode) {
    // Exiting outside run() would end loops that belong to someone else (a test's, say).
    if (m_running) {
        QCoreApplication::exit(exitCode);
        return;
    }
#if defined(Q_OS_WIN)
    // The Windows host runs the thread's message loop itself and ends when it sees this.
    PostQuitMessage(exitCode);
#endif
}

void Engine::exit(int exitCode) {
    m_requestedExitCode = exitCode;
    quit(exitCode);
}

void Engine::exitWithin(std::chrono::milliseconds time, int exitCode) {
    m_requestedExitCode = exitCode;
    ExitGuard::arm(time, exitCode);
}

void Engine::reloadSystemFonts() {
    SystemFonts::reload();
}
