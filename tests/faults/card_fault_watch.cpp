/*
 * Measures how the card screen comes through a fault against a baseline taken at construction: the
 * stored session, the virtual time and a spy on the screen's ticks. A test builds the watch once
 * the screen exists and calls recordResume() after the fault. That method fills the row from the
 * predicates and a second read of the store, and saves it before it checks it.
 */
#include "card_fault_watch.h"

#include "fault_table.h"
#include "my_card_screen.h"
#include "reference_service.h"
#include "socket_manager.h"
#include "virtual_clock.h"
#include "virtual_time_runner.h"

#include <QTest>

using namespace std::chrono_literals;

CardFaultWatch::CardFaultWatch(VirtualClock& clock, const MyCardScreen& screen)
    : CardFaultWatch(clock, screen, StoredSession::read(), &StoredSession::tryRead) {
}

CardFaultWatch::CardFaultWatch(VirtualClock& clock, const MyCardScreen& screen,
                               StoredSession before, Reader reader)
    : _clock(clock)
    , _screen(screen)
    , _before(std::move(before))
    , _reader(std::move(reader))
    , _startedAt(clock.monotonicMilliseconds())
    , _ticks(&screen, &MyCardScreen::ticked) {
}

bool CardFaultWatch::keptTicking() const {
    // Whole seconds, less one for the ends: after 60.9 s the division gives 60, so 59 ticks are
    // enough.
    const qint64 seconds = (_clock.monotonicMilliseconds() - _startedAt) / 1000;
    return _ticks.size() >= seconds - 1;
}

bool CardFaultWatch::cardIsUp() const {
    return _screen.view() == MyCardScreen::View::Card && SocketManager::instance().isConnected() &&
           !_screen.isCheckInFlight() && !_screen.hasReloadPending();
}

namespace {
bool hasDevice(const Json& list, const QString& hwid, const QString& eosId = {}) {
    // An entry without a hwid reads as an empty string and would match an empty hwid, so that is
    // refused first. An empty eosId leaves the EOS ID unchecked.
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

void CardFaultWatch::recordResume(FaultTable& table, FaultRow& row,
                                  const std::function<bool()>& resumed,
                                  const char* notResumed) const {
    const auto resumedAfter = VirtualTimeRunner(_clock).runUntil(resumed, 120s);
    row.resumed = resumedAfter.has_value();
    row.timeToResume = resumedAfter;
    row.alive = keptTicking();
    const std::optional<StoredSession> now = _reader();
    row.kept = now == _before;
    // Saved before the checks, since a failing QVERIFY returns at once and would leave the row
    // unfinished in the file. It returns from this method only, so a caller's later lines would
    // still run.
    table.save();

    QVERIFY(*row.alive);
    QVERIFY2(*row.kept, qPrintable(now ? now->describe() : "unreadable"));
    QVERIFY2(*row.resumed, notResumed);
}
