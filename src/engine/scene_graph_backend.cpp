#include "scene_graph_backend.h"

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

// Parts of the names that software rasterisers give as GL_RENDERER. "LLVM" alone is no sign:
// Mesa's drivers for real AMD GPUs name the LLVM they compile shaders with.
constexpr const char* softwareRenderers[] = {
    "llvmpipe",       "softpipe",    "software rasterizer",     "swiftshader",
    "mesa offscreen", "gdi generic", "apple software renderer", "basic render driver",
};

bool defaultsToOpenGL() {
#if defined(Q_OS_WIN) || defined(Q_OS_APPLE)
    // Direct3D 11 and Metal there.
    return false;
#else
    // The platforms without OpenGL (offscreen, minimal, linuxfb, vnc) draw in software already,
    // and a context asked of them only earns a warning.
    const QString platform = QGuiApplication::platformName();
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
    const QStringList nvidia =
        QDir(QStringLiteral("/dev")).entryList({"nvidia[0-9]*"}, QDir::System);
    return !renderNodes.isEmpty() || !nvidia.isEmpty() || QFile::exists(QStringLiteral("/dev/dxg"));
#endif
}

QString openGLRenderer() {
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return {};
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QString renderer = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return renderer;
}
} // namespace

SceneGraphBackend::Choice SceneGraphBackend::choose(const QProcessEnvironment& environment,
                                                    const Machine& machine) {
    for (const char* name : userChoices) {
        if (!environment.value(QString::fromLatin1(name)).isEmpty())
            return Choice::QtDefault;
    }
    if (!machine.defaultsToOpenGL())
        return Choice::QtDefault;
    if (!machine.hasGraphicsDevice())
        return Choice::Software;
    return isSoftwareRasteriser(machine.openGLRenderer()) ? Choice::Software : Choice::QtDefault;
}

bool SceneGraphBackend::isSoftwareRasteriser(const QString& renderer) {
    for (const char* part : softwareRenderers) {
        if (renderer.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

SceneGraphBackend::Machine SceneGraphBackend::thisMachine() {
    return {defaultsToOpenGL, hasGraphicsDevice, openGLRenderer};
}

SceneGraphBackend::Choice SceneGraphBackend::applyForThisProcess() {
    const Choice choice = choose(QProcessEnvironment::systemEnvironment(), thisMachine());
    if (choice == Choice::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return choice;
}
