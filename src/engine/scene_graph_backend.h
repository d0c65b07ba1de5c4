#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QProcessEnvironment;

// How Qt Quick draws the view, chosen once before the first window is made.
//
// By hand: the command line's --graphics=VALUE, else a backend Qt's own variables name, else
// the setting graphics/backend; VALUE is software, d3d11 (Windows only), opengl or auto. Left to
// the engine (auto): Qt Quick's software renderer on Windows, where it costs the card less than
// Direct3D 11 and needs no driver; elsewhere the software renderer where OpenGL is a software
// rasteriser, which shades the whole window again on the CPU for every frame while the software
// renderer repaints only the parts that changed; on a real GPU Qt's default stays.
class SceneGraphBackend {
public:
    enum class Choice { QtDefault, Software, Direct3D11, OpenGL };
    enum class Source { CommandLine, Environment, Setting, Automatic };

    // What the machine says; each is asked only when the choice depends on it.
    struct Machine {
        // Whether Qt Quick draws with OpenGL by default on this platform.
        std::function<bool()> defaultsToOpenGL;
        // Whether the system shows a graphics device an OpenGL driver could draw on. Cheap, where
        // the renderer's name costs a context: loading the driver takes about 100 ms of the start.
        std::function<bool()> hasGraphicsDevice;
        // The OpenGL renderer's name; empty when no context could be made.
        std::function<QString()> openGLRenderer;
        // Windows: Direct3D 11 is there, and a view that cannot draw starts the app again.
        bool windows = false;
    };

    struct Decision {
        Choice choice = Choice::QtDefault;
        Source source = Source::Automatic;
        // Whether a view that cannot draw falls back to the software renderer: a graphics API
        // the setting named, which the fallback may overwrite. What the command line or Qt's
        // variables name is meant for this run, as it is.
        bool fallsBack = false;
        // Values that name no backend here, each said once and taken as auto.
        QStringList problems;
    };

    // `arguments` are the program's, `setting` the value of graphics/backend (empty when absent).
    static Decision choose(const QStringList& arguments, const QString& setting,
                           const QProcessEnvironment& environment, const Machine& machine);
    static bool isSoftwareRasteriser(const QString& renderer);
    // `arguments` with the command line's choice set to `value`, in place of any given before.
    static QStringList withSwitch(QStringList arguments, const QString& value);
    // The value the setting and the switch take for a choice; empty for Qt's default.
    static QString valueOf(Choice choice);
    // "Direct3D 11", for the log.
    static QString nameOf(Choice choice);

    // Chooses for this process, applies the choice and logs it; needs the application and no
    // window yet.
    static Decision applyForThisProcess(const QStringList& arguments, const QString& setting);
    // This process's platform and its OpenGL renderer, as the choice asks for them.
    static Machine thisMachine();

private:
    static Choice automatic(const Machine& machine);
};
