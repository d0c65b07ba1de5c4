#include "virtual_clock.h"

#include <QCoreApplication>
#include <algorithm>

class VirtualTimer : public Timer {
public:
    explicit VirtualTimer(VirtualClock& clock)
        : _clock(clock) {
        _clock._timers.append(this);
    }
    ~VirtualTimer() override { _clock._timers.removeOne(this); }

    void start(std::chrono::milliseconds interval) override {
        _interval = std::max<qint64>(interval.count(), 0);
        _due = _clock._monotonicMilliseconds + _interval;
        _sequence = _clock._nextSequence++;
        _active = true;
    }
    void stop() override { _active = false; }
    bool isActive() const override { return _active; }

    VirtualClock& _clock;
    qint64 _interval = 0;
    qint64 _due = 0;
    quint64 _sequence = 0;
    bool _active = false;
};

VirtualClock::VirtualClock(qint64 startMicroseconds)
    : _wallMicroseconds(startMicroseconds) {
    Clock::setInstance(this);
}

VirtualClock::~VirtualClock() {
    Clock::setInstance(nullptr);
    for (VirtualTimer* timer : std::as_const(_timers))
        timer->_active = false;
}

std::unique_ptr<Timer> VirtualClock::createTimer() {
    return std::make_unique<VirtualTimer>(*this);
}

int VirtualClock::activeTimerCount() const {
    return int(std::count_if(_timers.cbegin(), _timers.cend(),
                             [](const VirtualTimer* t) { return t->_active; }));
}

void VirtualClock::drainEvents() {
    for (int pass = 0; pass < 20; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void VirtualClock::advance(std::chrono::milliseconds duration) {
    const qint64 target = _monotonicMilliseconds + duration.count();
    drainEvents();
    for (;;) {
        VirtualTimer* next = nullptr;
        for (VirtualTimer* timer : std::as_const(_timers)) {
            if (!timer->_active || timer->_due > target)
                continue;
            if (!next || timer->_due < next->_due ||
                (timer->_due == next->_due && timer->_sequence < next->_sequence))
                next = timer;
        }
        if (!next)
            break;
        _wallMicroseconds += (next->_due - _monotonicMilliseconds) * 1000;
        _monotonicMilliseconds = next->_due;
        if (next->isSingleShot()) {
            next->_active = false;
        } else {
            next->_due += std::max<qint64>(next->_interval, 1);
            next->_sequence = _nextSequence++;
        }
        emit next->timeout();
        drainEvents();
    }
    _wallMicroseconds += (target - _monotonicMilliseconds) * 1000;
    _monotonicMilliseconds = target;
    drainEvents();
}
