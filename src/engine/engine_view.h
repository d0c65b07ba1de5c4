#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

// The window the engine draws the module's views in. On Linux it is the program's top-level
// window: the host owns no native window of its own. On Windows it is the child of the host's.
class EngineView : public QQuickWindow {
    Q_OBJECT
public:
    using QQuickWindow::QQuickWindow;

    // Takes `root` over, drops the former root and keeps `root` the size of the view.
    void setRootView(QQuickItem* root);
    bool hasRootView() const { return !m_root.isNull(); }
    // The native window a host shows the view in. On Windows it becomes a child window for the
    // host's own top-level window, shown inside it: it is drawn once the host shows that one.
    WId nativeWindowForHost();

signals:
    void rootViewChanged();
    // A close request went through: nobody refused it, and the native window is gone.
    void closed();

protected:
    bool event(QEvent* event) override;

private:
    void fitRootView();

    QPointer<QQuickItem> m_root;
};
