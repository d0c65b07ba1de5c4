// Starts the built tree as the real host does, and ends once the view has presented a real
// frame after being shown, printing what it saw. A watchdog ends a run that never gets there.

#include "engine/velmora_engine.h"
#include "host/linux/engine_project.h"
#include "host/linux/native_plugins.h"

#include <cstdio>
#include <unistd.h>

namespace {
struct Run {
    VelmoraEngine* engine;
    VelmoraViewController* controller;
    VelmoraView* view;
};

void presented(void* data) {
    auto* run = static_cast<Run*>(data);
    std::printf("FRAME_PRESENTED\n");
    std::fflush(stdout);
    velmora_engine_quit(run->engine, 0);
}

void firstFrame(void* data) {
    auto* run = static_cast<Run*>(data);
    std::printf("FIRST_FRAME\n");
    std::fflush(stdout);
    velmora_view_show(run->view);
    velmora_engine_set_next_frame_callback(run->engine, presented, run);
    velmora_view_controller_force_redraw(run->controller);
}
} // namespace

int main(int argc, char** argv) {
    alarm(20);
    const EngineProject project(EngineProject::dataDirectoryBesideProgram(), argc, argv);
    const VelmoraEngineProject record = project.record();
    VelmoraViewController* controller =
        velmora_view_controller_create(500, 600, velmora_engine_create(&record));
    if (!controller)
        return 2;
    Run run{velmora_view_controller_get_engine(controller), controller,
            velmora_view_controller_get_view(controller)};
    registerNativePlugins(run.engine);
    velmora_engine_set_next_frame_callback(run.engine, firstFrame, &run);
    velmora_view_controller_force_redraw(controller);
    const int exitCode = velmora_engine_run(run.engine);
    velmora_view_controller_destroy(controller);
    std::printf("EXIT=%d\n", exitCode);
    return exitCode;
}
