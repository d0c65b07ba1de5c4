#include "engine_view.h"

#include <QQmlEngine>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

void EngineView::setRootView(QQuickItem* root) {
    delete m_root;
    m_root = root;
    if (root) {
        QQmlEngine::setObjectOwnership(root, QQmlEngine::CppOwnership);
        root->setParent(this);
        root->setParentItem(contentItem());
        // The window's own size: its content item follows it only while the window is shown.
        connect(this, &QWindow::widthChanged, root, [this] { fitRootView(); });
        connect(this, &QWindow::heightChanged, root, [this] { fitRootView(); });
        fitRootView();
    }
    emit rootViewChanged();
}

void EngineView::fitRootView() {
    if (m_root)
        m_root->setSize(size());
}

bool EngineView::event(QEvent* event) {
    const bool isClose = event->type() == QEvent::Close;
    const bool handled = QQuickWindow::event(event);
    if (isClose && event->isAccepted())
        emit closed();
    return handled;
}

WId EngineView::nativeWindowForHost() {
#if defined(Q_OS_WIN)
    // Qt makes a top-level window; the host parents it into its own, which takes a child style.
    setFlag(Qt::FramelessWindowHint);
    const WId id = winId();
    const auto handle = reinterpret_cast<HWND>(id);
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
    SetWindowLongPtrW(handle, GWL_STYLE,
                      (style & ~(WS_POPUP | WS_OVERLAPPEDWINDOW)) | WS_CHILD | WS_CLIPSIBLINGS);
    setVisible(true);
    return id;
#else
    return winId();
#endif
}
