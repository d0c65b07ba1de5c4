#pragma once

#include <QObject>
#include <chrono>
#include <memory>

class EngineView;
class QImage;
class Timer;

// Tells whether the view draws. Once its window is exposed with the root view in place, a frame
// with more than one colour must be presented within `patience`. A scene-graph error, frames of
// one colour only (what a driver that cannot compile Qt Quick's shaders presents: the clear
// colour) or no frame at all (a render thread that is stuck) is a view that cannot draw. The
// patience starts again whenever the window is exposed anew: a hidden window presents nothing.
class DrawingWatch : public QObject {
    Q_OBJECT
public:
    enum class State { Watching, Drawing, CannotDraw };

    static constexpr std::chrono::milliseconds checkInterval{500};
    static constexpr std::chrono::milliseconds patience{5000};

    // `ticker` paces the checks; the view must outlive the watch.
    DrawingWatch(EngineView& view, std::unique_ptr<Timer> ticker);
    ~DrawingWatch() override;

    State state() const { return m_state; }
    static bool isOneColour(const QImage& frame);

signals:
    // Once; the watch does nothing more after it.
    void cannotDraw(const QString& reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reconsider();
    void check();
    void settle(State state);

    EngineView& m_view;
    std::unique_ptr<Timer> m_ticker;
    State m_state = State::Watching;
    std::chrono::milliseconds m_waited{0};
    bool m_framePresented = false;
    bool m_anyFramePresented = false;
};
