/*
 * Starts reading the version at construction and publishes it when it arrives. The arrival also
 * starts a one-shot delay, whose end sets the opacity to 1.
 */
#include "app_version_badge_state.h"

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/log.h"
#include "session/device_info.h"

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
    , m_fadeInDelay(Clock::instance().createTimer()) {
    m_fadeInDelay->setSingleShot(true);
    connect(m_fadeInDelay.get(), &Timer::timeout, this, [this] {
        m_opacity = 1;
        emit opacityChanged();
    });
    startDetached(readVersion(std::move(source)), QStringLiteral("Reading the app version"),
                  lcView());
}

AppVersionBadgeState::~AppVersionBadgeState() = default;

// `source` is taken by value so that the callable stays alive in the coroutine while its task is
// awaited.
QCoro::Task<void> AppVersionBadgeState::readVersion(VersionSource source) {
    // The badge may be destroyed during the read, so no member may be touched after the await
    // before `self` has been checked.
    QPointer<AppVersionBadgeState> self(this);
    const QString version = co_await source();
    if (!self)
        co_return;
    if (version != m_version) {
        m_version = version;
        emit versionChanged();
    }
    m_fadeInDelay->start(150ms);
}
