/*
 * Steps all running counters from one shared timer. setRunning joins or leaves the Beat, which is
 * created for the first follower and deleted with the last; a timeout moves the followers on by
 * one step, and setStep signals only a real change.
 */
#include "motion_step.h"

#include "clock.h"

#include <algorithm>
#include <memory>
#include <vector>

// The one timer behind every running counter; it exists only while one runs.
class MotionStep::Beat {
public:
    static void join(MotionStep* follower) {
        if (!_current) {
            _current = new Beat;
            _current->_timer->start(beatInterval);
        }
        _current->_followers.push_back(follower);
    }

    static void leave(MotionStep* follower) {
        if (!_current)
            return;
        std::erase(_current->_followers, follower);
        if (_current->_followers.empty()) {
            delete _current;
            _current = nullptr;
        }
    }

private:
    Beat()
        : _timer(Clock::instance().createTimer()) {
        QObject::connect(_timer.get(), &Timer::timeout, [this] {
            // A follower may stop, and so leave, while the step is handed out.
            const std::vector<MotionStep*> followers = _followers;
            // A counter that joins while steps are handed out is not in the copy and first moves
            // on the next beat. The step wraps: in a cycle of 4, step 3 goes to 0.
            for (MotionStep* follower : followers)
                if (std::ranges::find(_followers, follower) != _followers.end())
                    follower->setStep((follower->_step + 1) % follower->_steps);
        });
    }

    static inline Beat* _current = nullptr;
    std::unique_ptr<Timer> _timer;
    std::vector<MotionStep*> _followers;
};

MotionStep::MotionStep(QObject* parent)
    : QObject(parent) {
}

MotionStep::~MotionStep() {
    // The Beat holds plain pointers, so a running counter has to be taken off its list before it
    // is gone.
    if (_running)
        Beat::leave(this);
}

void MotionStep::setRunning(bool running) {
    if (running == _running)
        return;
    _running = running;
    if (running) {
        // Reset before joining, so the first beat counts on from 0 and not from where the last run
        // stopped.
        setStep(0);
        Beat::join(this);
    } else {
        Beat::leave(this);
    }
    emit runningChanged();
}

void MotionStep::setSteps(int steps) {
    steps = std::max(steps, 1);
    if (steps == _steps)
        return;
    _steps = steps;
    emit stepsChanged();
    // Brings the step back into range: step 5 of 8 becomes 1 when the cycle is cut to 4.
    setStep(_step % _steps);
}

void MotionStep::setStep(int step) {
    if (step == _step)
        return;
    _step = step;
    emit stepChanged();
}
