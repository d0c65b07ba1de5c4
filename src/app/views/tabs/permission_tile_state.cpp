#include "permission_tile_state.h"

#include "clock.h"

using namespace std::chrono_literals;

PermissionTileState::PermissionTileState(TimedPermission permission, int number, QObject* parent)
    : QObject(parent)
    , _permission(std::move(permission))
    , _number(number)
    , _shown(PermissionTileDisplay::of(_permission, Clock::instance().nowMicroseconds())) {
    if (_permission.isPermanent())
        return;
    _ticker = Clock::instance().createTimer();
    connect(_ticker.get(), &Timer::timeout, this, &PermissionTileState::refresh);
    _ticker->start(1s);
}

PermissionTileState::~PermissionTileState() = default;

void PermissionTileState::setPermission(TimedPermission permission) {
    _permission = std::move(permission);
    _shown = PermissionTileDisplay::of(_permission, Clock::instance().nowMicroseconds());
    emit changed();
}

bool PermissionTileState::isCountingDown() const {
    return _ticker && _ticker->isActive();
}

void PermissionTileState::refresh() {
    const PermissionTileDisplay now =
        PermissionTileDisplay::of(_permission, Clock::instance().nowMicroseconds());
    if (now == _shown)
        return;
    _shown = now;
    emit changed();
}
