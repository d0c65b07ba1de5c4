#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <chrono>

// A step counter for the card's small moving parts (the session dot's glow, the waiting ring).
// Every running counter advances on one shared beat, so the window draws one frame for all of
// them instead of one each, and nothing ticks while none runs: a per-frame animation would
// make the window redraw at every screen refresh, which costs most of a core without a GPU.
class MotionStep : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int steps READ steps WRITE setSteps NOTIFY stepsChanged)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)

public:
    static constexpr std::chrono::milliseconds beatInterval{200};

    explicit MotionStep(QObject* parent = nullptr);
    ~MotionStep() override;

    bool isRunning() const { return _running; }
    // Starting begins again at step 0.
    void setRunning(bool running);
    // Steps in one cycle; the step wraps to 0 after the last.
    int steps() const { return _steps; }
    void setSteps(int steps);
    int step() const { return _step; }

signals:
    void runningChanged();
    void stepsChanged();
    void stepChanged();

private:
    class Beat;

    void setStep(int step);

    bool _running = false;
    int _steps = 1;
    int _step = 0;
};
