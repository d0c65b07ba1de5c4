#pragma once

#include <QQmlEngine>
#include <QQuickWindow>

// The floor's window: the app's size and style, built the way the engine builds its view (one
// QML engine, a root item in a plain window). Prints one line when its first frame has been
// presented.
class FloorView {
public:
    FloorView();

    // Makes the root item; false, with the reason on standard error, when the QML has a fault.
    bool build();
    void show();

private:
    QQmlEngine m_engine;
    QQuickWindow m_window;
};
