/*
 * Decides which renderer Qt Quick draws with and passes the choice to QQuickWindow.
 * applyForThisProcess() feeds the arguments, the setting, the environment and a Machine of probes
 * to choose(), then logs the problems and sets the graphics API. choose() itself changes nothing
 * in Qt: it tries its sources in a fixed order and leaves what they don't settle to automatic().
 * The probes are functions, so an explicit choice never pays for an OpenGL context.
 */
#include "scene_graph_backend.h"

#include "platform/log.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcessEnvironment>
#include <QQuickWindow>

namespace {
// Qt reads these to pick the scene graph's backend or the graphics API behind it.
constexpr const char* userChoices[] = {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND"};

// The equals sign belongs to the prefix: "--graphics software" as two arguments is not recognised.
const QString switchPrefix = QStringLiteral("--graphics=");

// Parts of the names that software rasterisers give as GL_RENDERER. "LLVM" alone is no sign:
// Mesa's drivers for real AMD GPUs name the LLVM they compile shaders with.
constexpr const char* softwareRenderers[] = {
    "llvmpipe",       "softpipe",    "software rasterizer",     "swiftshader",
    "mesa offscreen", "gdi generic", "apple software renderer", "basic render driver",
};

using Choice = SceneGraphBackend::Choice;

// What a value of the switch or the setting names; nullopt for auto (and for nothing).
struct Named {
    std::optional<Choice> choice;
    // Tells two empty choices apart: with true the value was auto or blank, with false it was an
    // unknown name, which choose() reports.
    bool valid = true;
};

// Case and outer spaces don't count: " OpenGL " gives Choice::OpenGL. Where `windows` is false,
// d3d11 reaches the last return and is reported like a misspelt name.
Named parse(const QString& value, bool windows) {
    const QString name = value.trimmed().toLower();
    if (name.isEmpty() || name == QLatin1String("auto"))
        return {};
    if (name == QLatin1String("software"))
        return {Choice::Software};
    if (name == QLatin1String("opengl"))
        return {Choice::OpenGL};
    if (name == QLatin1String("d3d11") && windows)
        return {Choice::Direct3D11};
    return {std::nullopt, false};
}

// Written out by hand for the warnings, so it has to change together with parse().
QString validValues(bool windows) {
    return windows ? QStringLiteral("software, d3d11, opengl or auto")
                   : QStringLiteral("software, opengl or auto");
}

// The last --graphics= of the command line: a later one corrects an earlier one.
std::optional<QString> switchOf(const QStringList& arguments) {
    std::optional<QString> value;
    for (const QString& argument : arguments) {
        if (argument.startsWith(switchPrefix))
            value = argument.mid(switchPrefix.size());
    }
    // Nullopt means there was no switch. A bare --graphics= gives an empty string instead, which
    // parse() takes as auto, even after an earlier --graphics=opengl.
    return value;
}

bool defaultsToOpenGL() {
#if defined(Q_OS_WIN) || defined(Q_OS_APPLE)
    // Direct3D 11 and Metal there.
    return false;
#else
    // The platforms without OpenGL (offscreen, minimal, linuxfb, vnc) draw in software already,
    // and a context asked of them only earns a warning.
    const QString platform = QGuiApplication::platformName();
    // The prefix match also takes wayland-egl. The platform name is empty until the
    // QGuiApplication exists, and this would then answer false.
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")) ||
           platform.startsWith(QLatin1String("eglfs"));
#endif
}

bool hasGraphicsDevice() {
#if defined(Q_OS_WIN) || defined(Q_OS_APPLE)
    return true;
#else
    // Mesa's render nodes, NVIDIA's own driver, and the GPU a WSL guest is lent. Without any,
    // OpenGL can only rasterise in software.
    const QStringList renderNodes =
        QDir(QStringLiteral("/dev/dri")).entryList({"renderD*"}, QDir::System);
    // Device nodes are neither regular files nor directories, so QDir lists them only with the
    // System filter. The digit in the pattern leaves out control nodes such as nvidiactl.
    const QStringList nvidia =
        QDir(QStringLiteral("/dev")).entryList({"nvidia[0-9]*"}, QDir::System);
    return !renderNodes.isEmpty() || !nvidia.isEmpty() || QFile::exists(QStringLiteral("/dev/dxg"));
#endif
}

// Makes a throwaway context just to read the name. An empty result matches no software rasteriser,
// so automatic() then keeps Qt's default.
QString openGLRenderer() {
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    // The surface takes the format the context really got, since makeCurrent() needs the two to be
    // compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return {};
    // glGetString() answers only while the context is current and may return null; the text is
    // copied before the context is released.
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QString renderer = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return renderer;
}

QString describe(const SceneGraphBackend::Decision& decision) {
    switch (decision.source) {
    case SceneGraphBackend::Source::CommandLine:
        return QStringLiteral("the command line's %1").arg(switchPrefix);
    case SceneGraphBackend::Source::Environment:
        return QStringLiteral("Qt's environment variables");
    case SceneGraphBackend::Source::Setting:
        return QStringLiteral("the setting graphics/backend");
    case SceneGraphBackend::Source::Automatic:
        break;
    }
    return QStringLiteral("chosen for this machine");
}
} // namespace

// A switch that says auto or names nothing known does not end the search. With --graphics=foo, no
// Qt variables and the setting opengl off Windows, the result is OpenGL from Source::Setting, no
// fallback and one problem.
SceneGraphBackend::Decision SceneGraphBackend::choose(const QStringList& arguments,
                                                      const QString& setting,
                                                      const QProcessEnvironment& environment,
                                                      const Machine& machine) {
    QStringList problems;
    if (const std::optional<QString> value = switchOf(arguments)) {
        const Named named = parse(*value, machine.windows);
        if (named.choice)
            return {*named.choice, Source::CommandLine, false, problems};
        if (!named.valid)
            problems.append(QStringLiteral("%1%2 names no backend here (%3): taken as auto")
                                .arg(switchPrefix, *value, validValues(machine.windows)));
    }
    // The value is not checked: QtDefault makes applyForThisProcess() set nothing, which leaves Qt
    // to read its variable itself. A variable set to an empty string counts as absent.
    for (const char* name : userChoices) {
        if (!environment.value(QString::fromLatin1(name)).isEmpty())
            return {Choice::QtDefault, Source::Environment, false, problems};
    }
    const Named named = parse(setting, machine.windows);
    if (named.choice) {
        // Software has nothing further to fall back to, so only d3d11 or opengl from the setting,
        // on Windows, gets the fallback.
        const bool graphicsApi = *named.choice != Choice::Software;
        return {*named.choice, Source::Setting, graphicsApi && machine.windows, problems};
    }
    if (!named.valid)
        problems.append(QStringLiteral("the setting graphics/backend=%1 names no backend here "
                                       "(%2): taken as auto")
                            .arg(setting, validValues(machine.windows)));
    return {automatic(machine), Source::Automatic, false, problems};
}

SceneGraphBackend::Choice SceneGraphBackend::automatic(const Machine& machine) {
    // Windows: what the measurements chose (see the engine's README).
    if (machine.windows)
        return Choice::Software;
    if (!machine.defaultsToOpenGL())
        return Choice::QtDefault;
    // Asked before the renderer's name, so that a machine without a device never loads the driver.
    if (!machine.hasGraphicsDevice())
        return Choice::Software;
    return isSoftwareRasteriser(machine.openGLRenderer()) ? Choice::Software : Choice::QtDefault;
}

// Looks for a known part anywhere in the name: "llvmpipe (LLVM, 256 bits)" matches llvmpipe.
bool SceneGraphBackend::isSoftwareRasteriser(const QString& renderer) {
    for (const char* part : softwareRenderers) {
        if (renderer.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList SceneGraphBackend::withSwitch(QStringList arguments, const QString& value) {
    // Every earlier switch goes, so repeated restarts don't pile them up: "--graphics=d3d11 --x"
    // with software becomes "--x --graphics=software".
    arguments.removeIf([](const QString& argument) { return argument.startsWith(switchPrefix); });
    arguments.append(switchPrefix + value);
    return arguments;
}

// parse() must accept these words: SoftwareFallback stores one as the setting and passes it to the
// new copy.
QString SceneGraphBackend::valueOf(Choice choice) {
    switch (choice) {
    case Choice::Software:
        return QStringLiteral("software");
    case Choice::Direct3D11:
        return QStringLiteral("d3d11");
    case Choice::OpenGL:
        return QStringLiteral("opengl");
    case Choice::QtDefault:
        break;
    }
    return {};
}

// For messages only: parse() does not know "Direct3D 11".
QString SceneGraphBackend::nameOf(Choice choice) {
    switch (choice) {
    case Choice::Software:
        return QStringLiteral("the software renderer");
    case Choice::Direct3D11:
        return QStringLiteral("Direct3D 11");
    case Choice::OpenGL:
        return QStringLiteral("OpenGL");
    case Choice::QtDefault:
        break;
    }
    return QStringLiteral("Qt's default");
}

SceneGraphBackend::Machine SceneGraphBackend::thisMachine() {
#if defined(Q_OS_WIN)
    constexpr bool windows = true;
#else
    constexpr bool windows = false;
#endif
    // The order follows Machine's fields. The first two have the same type, so swapping them would
    // still compile.
    return {defaultsToOpenGL, hasGraphicsDevice, openGLRenderer, windows};
}

SceneGraphBackend::Decision SceneGraphBackend::applyForThisProcess(const QStringList& arguments,
                                                                   const QString& setting) {
    const Decision decision =
        choose(arguments, setting, QProcessEnvironment::systemEnvironment(), thisMachine());
    for (const QString& problem : decision.problems)
        qCWarning(lcEngine).noquote() << QStringLiteral("⚠️ Warning: ") + problem;
    switch (decision.choice) {
    case Choice::Software:
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        break;
    case Choice::Direct3D11:
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Direct3D11);
        break;
    case Choice::OpenGL:
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        break;
    // Setting nothing keeps Qt's own selection, including any backend its variables name.
    case Choice::QtDefault:
        break;
    }
    qCDebug(lcEngine).noquote() << QStringLiteral("Qt Quick draws with %1 (%2)")
                                       .arg(nameOf(decision.choice), describe(decision));
    return decision;
}
