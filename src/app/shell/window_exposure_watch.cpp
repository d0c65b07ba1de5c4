#include "window_exposure_watch.h"

#include "platform/window_exposure.h"

#include <QEvent>
#include <QQmlEngine>
#include <QQuickWindow>

#ifdef __GLIBC__
#include <malloc.h>
#endif

WindowExposureWatch::WindowExposureWatch(QQuickWindow& window, QQmlEngine& engine, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_engine(engine) {
    // A hidden window keeps neither its scene graph nor its graphics resources.
    m_window.setPersistentSceneGraph(false);
    m_window.setPersistentGraphics(false);
    m_window.installEventFilter(this);
    follow();
}

bool WindowExposureWatch::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == &m_window &&
        (type == QEvent::Expose || type == QEvent::Show || type == QEvent::Hide))
        // The window's state is settled once the event has been handled.
        QMetaObject::invokeMethod(this, &WindowExposureWatch::follow, Qt::QueuedConnection);
    return false;
}

void WindowExposureWatch::follow() {
    const bool exposed = m_window.isVisible() && m_window.isExposed();
    if (exposed == WindowExposure::instance().isExposed())
        return;
    WindowExposure::instance().setExposed(exposed);
    if (!exposed)
        releaseCaches();
}

void WindowExposureWatch::releaseCaches() {
    m_window.releaseResources();
    m_engine.trimComponentCache();
    m_engine.collectGarbage();
#ifdef __GLIBC__
    // After the scene graph and the engine have let go of theirs, on the loop's next pass: the
    // freed pages go back to the system.
    QMetaObject::invokeMethod(
        this, [] { malloc_trim(0); }, Qt::QueuedConnection);
#endif
}
