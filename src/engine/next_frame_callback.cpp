/*
 * Delivers a one-shot callback through framePresented, reached from a real buffer swap or, for an
 * unexposed view, from a queued call.
 */
#include "next_frame_callback.h"

#include "engine_view.h"

NextFrameCallback::NextFrameCallback(EngineView& view)
    : m_view(view) {
    // frameSwapped comes from the render thread; the context object brings it to this thread.
    connect(&view, &QQuickWindow::frameSwapped, this, &NextFrameCallback::framePresented);
    connect(&view, &EngineView::rootViewChanged, this, [this] {
        if (m_hiddenFrameRequested)
            presentHiddenFrame();
    });
}

void NextFrameCallback::set(VelmoraFrameCallback callback, void* userData) {
    m_callback = callback;
    m_userData = userData;
}

void NextFrameCallback::requestFrame() {
    if (m_view.isExposed()) {
        m_view.update();
        return;
    }
    // Without a root view the request stays pending, and rootViewChanged picks it up later.
    m_hiddenFrameRequested = true;
    if (m_view.hasRootView())
        presentHiddenFrame();
}

void NextFrameCallback::presentHiddenFrame() {
    m_hiddenFrameRequested = false;
    // Queued, so the callback runs from the event loop and not inside requestFrame or setRootView.
    QMetaObject::invokeMethod(this, &NextFrameCallback::framePresented, Qt::QueuedConnection);
}

void NextFrameCallback::framePresented() {
    // Both fields are cleared before the call, so the callback may set its successor.
    const auto callback = std::exchange(m_callback, nullptr);
    if (callback)
        callback(std::exchange(m_userData, nullptr));
}
