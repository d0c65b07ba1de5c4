#pragma once

#include "scene_graph_backend.h"

#include <QStringList>
#include <functional>

// What follows when the view cannot draw with the graphics API the setting named. It is said
// once; the setting becomes the software renderer, for every later start; and since Qt Quick
// takes its backend once per process, the program starts again with it, and this process ends
// at once: a renderer that cannot draw may also never let go of it. When no new copy starts,
// this one goes on: a window that shows nothing still beats no window, and it can be closed.
class SoftwareFallback {
public:
    struct Actions {
        // Stores the setting's value; false when it could not.
        std::function<bool(const QString& value)> remember;
        // Starts the program with the arguments in place of this process; false when it could not.
        std::function<bool(const QStringList& arguments)> startAgain;
        std::function<void()> endThisProcess;
    };

    // The real ones: velmora.ini, this program, this process.
    static Actions forThisProcess();
    // `arguments` are this run's; the new copy's name the software renderer in their place.
    static void run(SceneGraphBackend::Choice failed, const QString& reason,
                    const QStringList& arguments, const Actions& actions);
};
