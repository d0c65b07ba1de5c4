#include "permission_tile_state.h"

#include "platform/clock.h"

using namespace std::chrono_literals;

PermissionTileState::PermissionTileState(TimedPermission permission, int number, QObject* parent)
    : QObject(parent)
    , m_permission(std::move(permission))
    , m_number(number)
    , m_shown(PermissionTileDisplay::of(m_permission, Clock::instance().nowMicroseconds())) {
    if (m_permission.isPermanent())
        return;
    m_ticker = Clock::instance().createTimer();
    connect(m_ticker.get(), &Timer::timeout, this, &PermissionTileState::refresh);
    m_ticker->start(1s);
}

PermissionTileState::~PermissionTileState() = default;

void PermissionTileState::setPermission(TimedPermission permission) {
    m_permission = std::move(permission);
    m_shown = PermissionTileDisplay::of(m_permission, Clock::instance().nowMicroseconds());
    emit changed();
}

bool PermissionTileState::isCountingDown() const {
    return m_ticker && m_ticker->isActive();
}

void PermissionTileState::refresh() {
    const PermissionTileDisplay now =
        PermissionTileDisplay::of(m_permission, Clock::instance().nowMicroseconds());
    if (now == m_shown)
        return;
    m_shown = now;
    emit changed();
}
