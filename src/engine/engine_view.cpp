#include "engine_view.h"

#include <QQmlEngine>

void EngineView::setRootView(QQuickItem* root) {
    delete _root;
    _root = root;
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
    if (_root)
        _root->setSize(size());
}

bool EngineView::event(QEvent* event) {
    const bool isClose = event->type() == QEvent::Close;
    const bool handled = QQuickWindow::event(event);
    if (isClose && event->isAccepted())
        emit closed();
    return handled;
}
