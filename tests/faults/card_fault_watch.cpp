#include "card_fault_watch.h"

#include "my_card_screen.h"
#include "reference_service.h"
#include "socket_manager.h"
#include "virtual_clock.h"

CardFaultWatch::CardFaultWatch(const VirtualClock& clock, const MyCardScreen& screen)
    : CardFaultWatch(clock, screen, StoredSession::read(), &StoredSession::tryRead) {
}

CardFaultWatch::CardFaultWatch(const VirtualClock& clock, const MyCardScreen& screen,
                               StoredSession before, Reader reader)
    : _clock(clock)
    , _screen(screen)
    , _before(std::move(before))
    , _reader(std::move(reader))
    , _startedAt(clock.monotonicMilliseconds())
    , _ticks(&screen, &MyCardScreen::ticked) {
}

bool CardFaultWatch::keptTicking() const {
    const qint64 seconds = (_clock.monotonicMilliseconds() - _startedAt) / 1000;
    return _ticks.size() >= seconds - 1;
}

bool CardFaultWatch::storedSessionKept() const {
    return now() == _before;
}

bool CardFaultWatch::cardIsUp() const {
    return _screen.view() == MyCardScreen::View::Card && SocketManager::instance().isConnected() &&
           !_screen.isCheckInFlight() && !_screen.hasReloadPending();
}

namespace {
bool hasDevice(const Json& list, const QString& hwid, const QString& eosId = {}) {
    return !hwid.isEmpty() && std::any_of(list.begin(), list.end(), [&](const Json& entry) {
        return entry.value("hwid", std::string()) == hwid.toStdString() &&
               (eosId.isEmpty() || entry.value("eos_id", std::string()) == eosId.toStdString());
    });
}
} // namespace

bool CardFaultWatch::serviceSeesTheLink(ReferenceService& service) const {
    return hasDevice(service.state().at("connectedDevices"),
                     _screen.deviceId().value_or(QString()));
}

bool CardFaultWatch::serviceHasTheSession(ReferenceService& service, const QString& eosId) const {
    const Json state = service.state();
    const QString hwid = _screen.deviceId().value_or(QString());
    return hasDevice(state.at("connectedDevices"), hwid) &&
           hasDevice(state.at("sessions"), hwid, eosId);
}
