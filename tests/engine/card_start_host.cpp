// Starts the built tree as the real host does and keeps it running, saying when
// the engine's first frame came and whenever the window hides or shows
// ("VISIBLE=0", "VISIBLE=1"). A line "close" on standard input closes the
// window as its close button does. The test that runs it ends it; a watchdog
// ends a run left behind.

#include "engine/velmora_engine.h"
#include "host/linux/engine_project.h"
#include "host/linux/native_plugins.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

namespace {
void firstFrame(void* view) {
    std::printf("FIRST_FRAME\n");
    std::fflush(stdout);
    velmora_view_show(static_cast<VelmoraView*>(view));
}

// The engine's one top-level window, made by the view controller.
QWindow* engineWindow() {
    const QList<QWindow*> windows = QGuiApplication::topLevelWindows();
    return windows.isEmpty() ? nullptr : windows.first();
}

void reportVisibility(QWindow* window) {
    QObject::connect(window, &QWindow::visibleChanged, [](bool visible) {
        std::printf("VISIBLE=%d\n", visible ? 1 : 0);
        std::fflush(stdout);
    });
}

void acceptCommands(QSocketNotifier& input) {
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char line[64] = {};
        const ssize_t got = read(STDIN_FILENO, line, sizeof line - 1);
        if (got <= 0) {
            input.setEnabled(false);
            return;
        }
        if (QByteArray(line, got).trimmed() == "close") {
            if (QWindow* window = engineWindow())
                window->close();
        }
    });
}
} // namespace

int main(int argc, char** argv) {
    alarm(90);
    const EngineProject project(EngineProject::dataDirectoryBesideProgram(), argc, argv);
    const VelmoraEngineProject record = project.record();
    VelmoraViewController* controller =
        velmora_view_controller_create(500, 600, velmora_engine_create(&record));
    if (!controller)
        return 2;
    VelmoraEngine* engine = velmora_view_controller_get_engine(controller);
    VelmoraView* view = velmora_view_controller_get_view(controller);
    registerNativePlugins(engine);
    if (QWindow* window = engineWindow())
        reportVisibility(window);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    acceptCommands(input);
    velmora_engine_set_next_frame_callback(engine, firstFrame, view);
    velmora_view_controller_force_redraw(controller);
    const int exitCode = velmora_engine_run(engine);
    input.setEnabled(false);
    velmora_view_controller_destroy(controller);
    std::printf("EXIT=%d\n", exitCode);
    return exitCode;
}
