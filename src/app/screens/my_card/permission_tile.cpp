/*
 * Shows one rank through texts that PermissionTileDisplay::of derives from the rank and the clock.
 * A ticker derives them again each second and signals only a difference.
 */
#include "permission_tile.h"

#include "clock.h"

using namespace std::chrono_literals;

// _shown is computed from _permission, so _permission must stay declared before it.
PermissionTile::PermissionTile(TimedPermission permission, int number, QObject* parent)
    : QObject(parent)
    , _permission(std::move(permission))
    , _number(number)
    , _shown(PermissionTileDisplay::of(_permission, Clock::instance().nowMicroseconds())) {
    if (_permission.isPermanent())
        return;
    _ticker = Clock::instance().createTimer();
    connect(_ticker.get(), &Timer::timeout, this, &PermissionTile::refresh);
    _ticker->start(1s);
}

// Defined here because the header only forward-declares Timer, which unique_ptr needs complete to
// delete.
PermissionTile::~PermissionTile() = default;

void PermissionTile::setPermission(TimedPermission permission) {
    _permission = std::move(permission);
    _shown = PermissionTileDisplay::of(_permission, Clock::instance().nowMicroseconds());
    // Signalled without a comparison, because the name is read from the permission and not from
    // _shown.
    emit changed();
}

bool PermissionTile::isCountingDown() const {
    // A tile created permanent has no ticker, hence the pointer test.
    return _ticker && _ticker->isActive();
}

void PermissionTile::refresh() {
    const PermissionTileDisplay now =
        PermissionTileDisplay::of(_permission, Clock::instance().nowMicroseconds());
    if (now == _shown)
        return;
    _shown = now;
    emit changed();
}
