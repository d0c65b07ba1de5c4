#include "card_fault_watch.h"

#include "card/my_card_screen.h"
#include "fault_table.h"
#include "services/socket_manager.h"
#include "support/reference_service.h"
#include "support/virtual_clock.h"
#include "virtual_time_runner.h"

#include <QTest>

using namespace std::chrono_literals;

CardFaultWatch::CardFaultWatch(VirtualClock& clock, const MyCardScreen& screen)
    : CardFaultWatch(clock, screen, StoredSession::read(), &StoredSession::tryRead) {
}

CardFaultWatch::CardFaultWatch(VirtualClock& clock, const MyCardScreen& screen,
                               StoredSession before, Reader reader)
    : m_clock(clock)
    , m_screen(screen)
    , m_before(std::move(before))
    , m_reader(std::move(reader))
    , m_startedAt(clock.monotonicMilliseconds())
    , m_ticks(&screen, &MyCardScreen::ticked) {
}

bool CardFaultWatch::keptTicking() const {
    const qint64 seconds = (m_clock.monotonicMilliseconds() - m_startedAt) / 1000;
    return m_ticks.size() >= seconds - 1;
}

bool CardFaultWatch::cardIsUp() const {
    return m_screen.view() == MyCardScreen::View::Card && SocketManager::instance().isConnected() &&
           !m_screen.isCheckInFlight() && !m_screen.hasReloadPending();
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
                     m_screen.deviceId().value_or(QString()));
}

bool CardFaultWatch::serviceHasTheSession(ReferenceService& service, const QString& eosId) const {
    const Json state = service.state();
    const QString hwid = m_screen.deviceId().value_or(QString());
    return hasDevice(state.at("connectedDevices"), hwid) &&
           hasDevice(state.at("sessions"), hwid, eosId);
}

void CardFaultWatch::recordResume(FaultTable& table, FaultRow& row,
                                  const std::function<bool()>& resumed,
                                  const char* notResumed) const {
    const auto resumedAfter = VirtualTimeRunner(m_clock).runUntil(resumed, 120s);
    row.resumed = resumedAfter.has_value();
    row.timeToResume = resumedAfter;
    row.alive = keptTicking();
    const std::optional<StoredSession> now = m_reader();
    row.kept = now == m_before;
    table.save();

    QVERIFY(*row.alive);
    QVERIFY2(*row.kept, qPrintable(now ? now->describe() : "unreadable"));
    QVERIFY2(*row.resumed, notResumed);
}
