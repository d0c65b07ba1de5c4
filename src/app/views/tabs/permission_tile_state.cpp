#include "permission_tile_state.h"

#include "platform/clock.h"
#include "platform/window_exposure.h"
#include "session/service_clock.h"

#include <utility>

PermissionTileState::PermissionTileState(TimedPermission permission, int number,
                                         const ServiceClock* serviceClock, QObject* parent)
    : QObject(parent)
    , m_permission(std::move(permission))
    , m_number(number)
    , m_serviceClock(serviceClock) {
    // Nobody listens yet, so what it announces goes unheard.
    refresh();
    if (m_permission.isPermanent())
        return;
    m_ticker = Clock::instance().createTimer();
    m_ticker->setSingleShot(true);
    connect(m_ticker.get(), &Timer::timeout, this, &PermissionTileState::onTick);
    connect(&WindowExposure::instance(), &WindowExposure::exposedChanged, this,
            &PermissionTileState::onExposedChanged);
    onExposedChanged(WindowExposure::instance().isExposed());
}

// The countdown rests while nobody sees it and shows the present again when it is back in sight.
void PermissionTileState::onExposedChanged(bool exposed) {
    if (!exposed) {
        m_ticker->stop();
        return;
    }
    onTick();
}

// The next tick comes when the line changes: a rank that counts days wakes the card once an hour.
void PermissionTileState::scheduleTick() {
    const qint64 now = nowMicroseconds();
    if (!WindowExposure::instance().isExposed() ||
        !PermissionTileDisplay::isCounting(m_permission, now))
        return;
    const qint64 wait = PermissionTileDisplay::microsecondsUnchanged(m_permission, now);
    m_ticker->start(std::chrono::milliseconds((wait + 999) / 1000));
}

PermissionTileState::~PermissionTileState() = default;

void PermissionTileState::setPermission(TimedPermission permission) {
    const QString previousName = m_permission.name();
    m_permission = std::move(permission);
    if (m_permission.name() != previousName)
        emit nameChanged();
    refresh();
}

qint64 PermissionTileState::nowMicroseconds() const {
    return m_serviceClock ? m_serviceClock->nowMicroseconds() : Clock::instance().nowMicroseconds();
}

bool PermissionTileState::isCountingDown() const {
    return m_ticker != nullptr;
}

// While the rank counts down only the status line moves, and a rank that does not count stays
// as it is shown: the tick writes the line in place and makes the whole tile only when the rank
// has just started or stopped counting.
void PermissionTileState::onTick() {
    const qint64 now = nowMicroseconds();
    const bool counting = PermissionTileDisplay::isCounting(m_permission, now);
    if (counting != m_counting) {
        refresh();
        return;
    }
    if (!counting)
        return;
    ShortText status;
    PermissionTileDisplay::writeCountdown(status, m_permission, now);
    if (assignIfChanged(m_shown.statusLine, status.view()))
        emit statusLineChanged();
    scheduleTick();
}

void PermissionTileState::refresh() {
    const qint64 at = nowMicroseconds();
    m_counting = PermissionTileDisplay::isCounting(m_permission, at);
    const PermissionTileDisplay now = PermissionTileDisplay::of(m_permission, at);
    const PermissionTileDisplay was = std::exchange(m_shown, now);
    if (now.statusLine != was.statusLine)
        emit statusLineChanged();
    if (now.noteLine != was.noteLine)
        emit noteLineChanged();
    if (now.icon != was.icon)
        emit iconChanged();
    if (now.color != was.color)
        emit colorChanged();
    if (m_ticker)
        scheduleTick();
}
