#include "app_version_badge_state.h"

#include "clock.h"
#include "device_info.h"
#include "event_loop.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace {
QCoro::Task<QString> deviceVersion() {
    const DeviceInfo device = co_await getDeviceInfo();
    co_return device.version;
}
} // namespace

AppVersionBadgeState::AppVersionBadgeState(QObject* parent)
    : AppVersionBadgeState(deviceVersion, parent) {
}

AppVersionBadgeState::AppVersionBadgeState(VersionSource source, QObject* parent)
    : QObject(parent)
    , _fadeInDelay(Clock::instance().createTimer()) {
    _fadeInDelay->setSingleShot(true);
    connect(_fadeInDelay.get(), &Timer::timeout, this, [this] {
        _opacity = 1;
        emit changed();
    });
    startDetached(readVersion(std::move(source)), QStringLiteral("Reading the app version"));
}

AppVersionBadgeState::~AppVersionBadgeState() = default;

QCoro::Task<void> AppVersionBadgeState::readVersion(VersionSource source) {
    QPointer<AppVersionBadgeState> self(this);
    const QString version = co_await source();
    if (!self)
        co_return;
    _version = version;
    emit changed();
    _fadeInDelay->start(150ms);
}
