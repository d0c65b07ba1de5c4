/*
 * Simulates time with two counters, wall and monotonic, that advance() moves from one due timer to
 * the next. Each timer registers itself with the clock on construction, and the clock reads its
 * due time and sequence directly. Timers and clock may be destroyed in either order: a timer
 * removes itself from the list, and a clock that goes first cuts the timers' pointers to it.
 */
#include "virtual_clock.h"

#include <QCoreApplication>
#include <algorithm>

// A timer that outlives its clock (one owned by an object a test's clock does not outlast)
// never fires again.
class VirtualTimer : public Timer {
public:
    explicit VirtualTimer(VirtualClock& clock)
        : m_clock(&clock) {
        m_clock->m_timers.append(this);
    }
    ~VirtualTimer() override {
        if (m_clock)
            m_clock->m_timers.removeOne(this);
    }

    void start(std::chrono::milliseconds interval) override {
        if (!m_clock)
            return;
        m_interval = std::max<qint64>(interval.count(), 0);
        m_due = m_clock->m_monotonicMilliseconds + m_interval;
        // Breaks ties: timers due at the same millisecond fire in the order they were started.
        m_sequence = m_clock->m_nextSequence++;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    VirtualClock* m_clock;
    qint64 m_interval = 0;
    qint64 m_due = 0;
    quint64 m_sequence = 0;
    bool m_active = false;
};

VirtualClock::VirtualClock(qint64 startMicroseconds)
    : m_wallMicroseconds(startMicroseconds) {
    Clock::setInstance(this);
}

VirtualClock::~VirtualClock() {
    Clock::setInstance(nullptr);
    for (VirtualTimer* timer : std::as_const(m_timers)) {
        timer->m_active = false;
        timer->m_clock = nullptr;
    }
}

std::unique_ptr<Timer> VirtualClock::createTimer() {
    return std::make_unique<VirtualTimer>(*this);
}

int VirtualClock::activeTimerCount() const {
    return int(std::count_if(m_timers.cbegin(), m_timers.cend(),
                             [](const VirtualTimer* t) { return t->m_active; }));
}

void VirtualClock::drainEvents() {
    // Delivering one event may queue others, so one pass is not enough; the fixed count keeps
    // events that requeue themselves from looping forever.
    for (int pass = 0; pass < 20; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        // Qt holds back deferred deletes from the general call above unless they are asked for by
        // type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void VirtualClock::advance(std::chrono::milliseconds duration) {
    const qint64 target = m_monotonicMilliseconds + duration.count();
    drainEvents();
    for (;;) {
        // Searched afresh after each firing, because a handler may start, stop or destroy timers.
        VirtualTimer* next = nullptr;
        for (VirtualTimer* timer : std::as_const(m_timers)) {
            if (!timer->m_active || timer->m_due > target)
                continue;
            if (!next || timer->m_due < next->m_due ||
                (timer->m_due == next->m_due && timer->m_sequence < next->m_sequence))
                next = timer;
        }
        if (!next)
            break;
        // Moved by the difference, not set, so an offset made by setWallMicroseconds() survives.
        m_wallMicroseconds += (next->m_due - m_monotonicMilliseconds) * 1000;
        m_monotonicMilliseconds = next->m_due;
        if (next->isSingleShot()) {
            next->m_active = false;
        } else {
            // Rescheduled before the signal, as the handler may stop or delete the timer. The step
            // of at least 1 ms lets the loop end: a zero-interval timer started at 0 fires at 0,
            // 1, 2 and 3 during advance(3 ms).
            next->m_due += std::max<qint64>(next->m_interval, 1);
            next->m_sequence = m_nextSequence++;
        }
        ++m_firings;
        emit next->timeout();
        drainEvents();
    }
    m_wallMicroseconds += (target - m_monotonicMilliseconds) * 1000;
    m_monotonicMilliseconds = target;
    drainEvents();
}
