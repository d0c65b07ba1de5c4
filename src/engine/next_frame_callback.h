#pragma once

#include "velmora_engine.h"

#include <QObject>

class EngineView;

// Runs a host's callback once, when the next frame of the view has been presented.
//
// Qt Quick presents frames only into an exposed window, and it draws a window's first frame
// while exposing it, before anything is on screen. A hidden view therefore counts its frame as
// presented once its root view is in place and a frame was asked for: a host that shows the
// window then never shows it empty.
class NextFrameCallback : public QObject {
    Q_OBJECT
public:
    explicit NextFrameCallback(EngineView& view);

    void set(VelmoraFrameCallback callback, void* userData);
    void requestFrame();

private:
    void presentHiddenFrame();
    void framePresented();

    EngineView& m_view;
    VelmoraFrameCallback m_callback = nullptr;
    void* m_userData = nullptr;
    bool m_hiddenFrameRequested = false;
};
