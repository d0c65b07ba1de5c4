#include "motion_step.h"

#include "platform/clock.h"
#include "platform/window_exposure.h"

#include <algorithm>
#include <memory>
#include <vector>

// The one timer behind every running counter; it exists only while one runs, and rests while
// the window is out of sight.
class MotionStep::Beat {
public:
    static void join(MotionStep* follower) {
        if (!m_current) {
            m_current = new Beat;
            m_current->follow(WindowExposure::instance().isExposed());
        }
        m_current->m_followers.push_back(follower);
    }

    static void leave(MotionStep* follower) {
        if (!m_current)
            return;
        std::erase(m_current->m_followers, follower);
        if (m_current->m_followers.empty()) {
            delete m_current;
            m_current = nullptr;
        }
    }

private:
    Beat()
        : m_timer(Clock::instance().createTimer()) {
        QObject::connect(m_timer.get(), &Timer::timeout, m_timer.get(), [this] {
            // A follower may stop, and so leave, while the step is handed out; the last to leave
            // ends this beat. The copy outlives the beat and reuses its storage, so that a
            // running beat allocates nothing.
            m_handedOut.assign(m_followers.begin(), m_followers.end());
            for (MotionStep* follower : m_handedOut)
                if (m_current == this &&
                    std::ranges::find(m_followers, follower) != m_followers.end())
                    follower->setStep((follower->m_step + 1) % follower->m_steps);
        });
        QObject::connect(&WindowExposure::instance(), &WindowExposure::exposedChanged,
                         m_timer.get(), [this](bool exposed) { follow(exposed); });
    }

    void follow(bool exposed) {
        if (exposed)
            m_timer->start(beatInterval);
        else
            m_timer->stop();
    }

    static inline Beat* m_current = nullptr;
    std::unique_ptr<Timer> m_timer;
    std::vector<MotionStep*> m_followers;
    static inline std::vector<MotionStep*> m_handedOut;
};

MotionStep::MotionStep(QObject* parent)
    : QObject(parent) {
}

MotionStep::~MotionStep() {
    if (m_running)
        Beat::leave(this);
}

void MotionStep::setRunning(bool running) {
    if (running == m_running)
        return;
    m_running = running;
    if (running) {
        setStep(0);
        Beat::join(this);
    } else {
        Beat::leave(this);
    }
    emit runningChanged();
}

void MotionStep::setSteps(int steps) {
    steps = std::max(steps, 1);
    if (steps == m_steps)
        return;
    m_steps = steps;
    emit stepsChanged();
    setStep(m_step % m_steps);
}

void MotionStep::setStep(int step) {
    if (step == m_step)
        return;
    m_step = step;
    emit stepChanged();
}
