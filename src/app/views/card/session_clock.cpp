#include "session_clock.h"

#include "card/my_card_screen.h"
#include "next_claim_display.h"
#include "platform/clock.h"
#include "play_time_card_display.h"
#include "session_timer.h"
#include "views/components/screen_binding.h"

#include <algorithm>

SessionClock::SessionClock(QObject* parent)
    : QObject(parent)
    , m_tickAt(Clock::instance().nowMilliseconds()) {
    refresh();
}

void SessionClock::setScreen(MyCardScreen* screen) {
    if (!followScreen(this, m_screen, screen))
        return;
    if (m_screen) {
        connect(m_screen, &MyCardScreen::sessionChanged, this, &SessionClock::refresh);
        connect(m_screen, &MyCardScreen::ticked, this, &SessionClock::onTick);
        connect(m_screen, &MyCardScreen::claimInFlightChanged, this, &SessionClock::refresh);
    }
    emit screenChanged();
    m_tickAt = Clock::instance().nowMilliseconds();
    refresh();
}

QString SessionClock::color() const {
    return m_running ? SessionTimer::runningColor : SessionTimer::stoppedColor;
}

void SessionClock::update(QString& field, const QString& value,
                          void (SessionClock::*changedSignal)()) {
    if (field == value)
        return;
    field = value;
    emit(this->*changedSignal)();
}

void SessionClock::onTick() {
    m_tickAt = Clock::instance().nowMilliseconds();
    refresh();
}

void SessionClock::refresh() {
    const PlayerData empty({}, {}, false, {}, {}, {}, {}, 0, 0, {}, {});
    const PlayerData& record = m_screen && m_screen->playerData() ? *m_screen->playerData() : empty;
    const SessionTimer timer(record, m_screen ? m_screen->sessionStart() : std::nullopt,
                             m_screen ? m_screen->sessionKnownUntil() : std::nullopt);
    const QDateTime now = Clock::instance().now();
    const PlayTimeCardDisplay playTime(record, timer, now);
    if (timer.isRunning() != m_running) {
        m_running = timer.isRunning();
        emit runningChanged();
    }
    update(m_sessionText, timer.text(now), &SessionClock::sessionTextChanged);
    update(m_gameText, playTime.gameText(), &SessionClock::gameTextChanged);
    update(m_cardText, playTime.cardText(), &SessionClock::cardTextChanged);
    update(m_totalText, playTime.totalText(), &SessionClock::totalTextChanged);

    QString nextClaim;
    if (m_screen) {
        // With the realtime link down the countdown stands where the session was last known,
        // as the session timer does.
        const std::optional<QDateTime> knownUntil = m_screen->sessionKnownUntil();
        const qint64 at =
            knownUntil ? std::min(m_tickAt, knownUntil->toMSecsSinceEpoch()) : m_tickAt;
        nextClaim = NextClaimDisplay(m_screen->claimSchedule(), record, m_screen->isClaimInFlight())
                        .text(at);
    }
    update(m_nextClaimText, nextClaim, &SessionClock::nextClaimTextChanged);
}
