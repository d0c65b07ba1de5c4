#pragma once

#include <QString>
#include <functional>

class QProcessEnvironment;

// How Qt Quick draws the view, chosen once before the first window is made. A software OpenGL
// rasteriser (llvmpipe and the like) shades the whole window again on the CPU for every frame,
// while Qt Quick's own software renderer repaints only the parts that changed; on a real GPU
// Qt's default stays.
class SceneGraphBackend {
public:
    enum class Choice { QtDefault, Software };

    // What the machine says; each is asked only when the choice depends on it.
    struct Machine {
        // Whether Qt Quick draws with OpenGL by default on this platform.
        std::function<bool()> defaultsToOpenGL;
        // Whether the system shows a graphics device an OpenGL driver could draw on. Cheap, where
        // the renderer's name costs a context: loading the driver takes about 100 ms of the start.
        std::function<bool()> hasGraphicsDevice;
        // The OpenGL renderer's name; empty when no context could be made.
        std::function<QString()> openGLRenderer;
    };

    // A backend the user named in the environment always wins.
    static Choice choose(const QProcessEnvironment& environment, const Machine& machine);
    static bool isSoftwareRasteriser(const QString& renderer);
    // Chooses for this process and applies the choice; needs the application and no window yet.
    static Choice applyForThisProcess();
    // This process's platform and its OpenGL renderer, as the choice asks for them.
    static Machine thisMachine();
};
