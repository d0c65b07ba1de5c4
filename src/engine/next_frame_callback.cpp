#include "next_frame_callback.h"

#include "engine_view.h"

NextFrameCallback::NextFrameCallback(EngineView& view)
    : _view(view) {
    // frameSwapped comes from the render thread; the context object brings it to this thread.
    connect(&view, &QQuickWindow::frameSwapped, this, &NextFrameCallback::framePresented);
    connect(&view, &EngineView::rootViewChanged, this, [this] {
        if (_hiddenFrameRequested)
            presentHiddenFrame();
    });
}

void NextFrameCallback::set(VelmoraFrameCallback callback, void* userData) {
    _callback = callback;
    _userData = userData;
}

void NextFrameCallback::requestFrame() {
    if (_view.isExposed()) {
        _view.update();
        return;
    }
    _hiddenFrameRequested = true;
    if (_view.hasRootView())
        presentHiddenFrame();
}

void NextFrameCallback::presentHiddenFrame() {
    _hiddenFrameRequested = false;
    QMetaObject::invokeMethod(this, &NextFrameCallback::framePresented, Qt::QueuedConnection);
}

void NextFrameCallback::framePresented() {
    const auto callback = std::exchange(_callback, nullptr);
    if (callback)
        callback(std::exchange(_userData, nullptr));
}
