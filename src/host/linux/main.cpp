// The Linux host: builds the project for the data directory beside the program, starts the
// engine with the plug-ins, shows the window at the engine's first frame (unless started with
// the member's session, hidden) and runs the loop. It speaks only the engine's C interface.

#include "engine/velmora_engine.h"
#include "engine_project.h"
#include "native_plugins.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace {
constexpr int initialWidth = 500;
constexpr int initialHeight = 600;

void reveal(void* view) {
    velmora_view_show(static_cast<VelmoraView*>(view));
}

bool startsHidden(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], VELMORA_BACKGROUND_ARGUMENT) == 0)
            return true;
    return false;
}
} // namespace

int main(int argc, char** argv) {
    std::filesystem::path dataDirectory;
    try {
        dataDirectory = EngineProject::dataDirectoryBesideProgram();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "Cannot find the data directory: %s\n", failure.what());
        return 1;
    }
    const EngineProject project(dataDirectory, argc, argv);
    const VelmoraEngineProject record = project.record();

    VelmoraViewController* controller =
        velmora_view_controller_create(initialWidth, initialHeight, velmora_engine_create(&record));
    if (!controller) {
        std::fputs("Failed to create view controller.\n", stderr);
        std::fflush(stderr);
        return 1;
    }
    VelmoraEngine* engine = velmora_view_controller_get_engine(controller);
    VelmoraView* view = velmora_view_controller_get_view(controller);
    velmora_view_set_title(view, "velmora");
    registerNativePlugins(engine);
    // A hidden start shows the window when the app is asked for it.
    if (!startsHidden(argc, argv)) {
        velmora_engine_set_next_frame_callback(engine, reveal, view);
        velmora_view_controller_force_redraw(controller);
    }

    const int exitCode = velmora_engine_run(engine);
    velmora_view_controller_destroy(controller);
    return exitCode;
}
