#include "permission_tile_state.h"

#include "platform/clock.h"

#include <utility>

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
    const QString previousName = m_permission.name();
    m_permission = std::move(permission);
    if (m_permission.name() != previousName)
        emit nameChanged();
    refresh();
}

bool PermissionTileState::isCountingDown() const {
    return m_ticker && m_ticker->isActive();
}

void PermissionTileState::refresh() {
    const PermissionTileDisplay now =
        PermissionTileDisplay::of(m_permission, Clock::instance().nowMicroseconds());
    const PermissionTileDisplay was = std::exchange(m_shown, now);
    if (now.statusLine != was.statusLine)
        emit statusLineChanged();
    if (now.noteLine != was.noteLine)
        emit noteLineChanged();
    if (now.icon != was.icon)
        emit iconChanged();
    if (now.color != was.color)
        emit colorChanged();
}
