// Starts the built tree as the real host does and keeps it running, saying when
// the engine's first frame came. The test that runs it ends it; a watchdog ends
// a run left behind.

#include "engine/velmora_engine.h"
#include "host/linux/engine_project.h"
#include "host/linux/native_plugins.h"

#include <cstdio>
#include <unistd.h>

namespace {
void firstFrame(void* view) {
    std::printf("FIRST_FRAME\n");
    std::fflush(stdout);
    velmora_view_show(static_cast<VelmoraView*>(view));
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
    velmora_engine_set_next_frame_callback(engine, firstFrame, view);
    velmora_view_controller_force_redraw(controller);
    const int exitCode = velmora_engine_run(engine);
    velmora_view_controller_destroy(controller);
    std::printf("EXIT=%d\n", exitCode);
    return exitCode;
}
