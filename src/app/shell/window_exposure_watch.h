#pragma once

#include <QObject>

class QQmlEngine;
class QQuickWindow;

// Tells WindowExposure whether the view's window can be seen, and while it cannot, lets go of
// what the scene graph, the views and the allocator keep for drawing: a hidden card that counts
// should hold little more than the background runner. They come back with the next frame.
class WindowExposureWatch : public QObject {
public:
    WindowExposureWatch(QQuickWindow& window, QQmlEngine& engine, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void releaseCaches();

    QQuickWindow& m_window;
    QQmlEngine& m_engine;
};
