#pragma once

#include "platform/window_manager.h"

#include <QList>
#include <QObject>

// The listeners of a window manager, told of a refused close on the next pass of the loop:
// outside the close request, which they may answer by destroying the window.
class WindowListeners : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Not owned; adding one twice keeps one.
    void add(WindowListener* listener);
    void remove(WindowListener* listener);
    void notifyCloseLater();

private:
    void notifyClose();

    QList<WindowListener*> m_listeners;
};
