/*
 * Recomputes the full card's time texts from the screen's record, session moments and claim
 * schedule. The screen's signals all end in refresh, which builds short-lived timer and display
 * objects for one pass, then stores and announces the texts that differ. A tick passes through
 * onTick, which moves m_tickAt first; the other signals refresh with the countdown still at the
 * last tick, while the session and play times read the clock anew.
 */
#include "session_clock.h"

#include "card/my_card_screen.h"
#include "helpers/card_format.h"
#include "next_claim_display.h"
#include "play_time_card_display.h"
#include "session_timer.h"
#include "views/components/screen_binding.h"

#include <algorithm>

// No screen is set yet, so the first moment comes from the device's clock. m_screen is declared
// before m_tickAt and is therefore already constructed when it is read here.
SessionClock::SessionClock(QObject* parent)
    : QObject(parent)
    , m_tickAt(serviceNowOf(m_screen)) {
    refresh();
}

void SessionClock::setScreen(MyCardScreen* screen) {
    // By now followScreen has dropped the old connections and stored the new screen. Returning
    // early for the same screen keeps its signals from being connected twice.
    if (!followScreen(this, m_screen, screen))
        return;
    // A null screen connects nothing, but the refresh below still runs, so the texts fall back to
    // those of an empty record.
    if (m_screen) {
        connect(m_screen, &MyCardScreen::sessionChanged, this, &SessionClock::refresh);
        connect(m_screen, &MyCardScreen::ticked, this, &SessionClock::onTick);
        connect(m_screen, &MyCardScreen::claimInFlightChanged, this, &SessionClock::refresh);
    }
    emit screenChanged();
    // The previous moment may come from another clock, so it is replaced before refresh measures
    // the countdown from it.
    m_tickAt = serviceNowOf(m_screen);
    refresh();
}

QString SessionClock::color() const {
    return m_running ? SessionTimer::runningColor : SessionTimer::stoppedColor;
}

// The signal is passed as a member pointer so that one routine serves several texts; it goes out
// after the field is assigned, so a binding that reads back gets the new text.
void SessionClock::update(QString& field, const ShortText& value,
                          void (SessionClock::*changedSignal)()) {
    if (assignIfChanged(field, value.view()))
        emit(this->*changedSignal)();
}

void SessionClock::updatePlayTime(QString& field, qint64 seconds,
                                  void (SessionClock::*changedSignal)()) {
    ShortText text;
    CardFormat::appendPlayTimeSummary(text, seconds);
    update(field, text, changedSignal);
}

void SessionClock::onTick() {
    m_tickAt = serviceNowOf(m_screen);
    refresh();
}

// Every text is written into a buffer of its own and compared with the one shown: a tick that
// changes nothing allocates nothing.
void SessionClock::refresh() {
    // Stands in when there is no screen or no loaded record, so the steps below need no null test
    // for it. Being static, it is not built again on each tick.
    static const PlayerData empty;
    const PlayerData& record = m_screen && m_screen->playerData() ? *m_screen->playerData() : empty;
    const SessionTimer timer(record, m_screen ? m_screen->sessionStart() : std::nullopt,
                             m_screen ? m_screen->sessionKnownUntil() : std::nullopt);
    // In UTC, as the screen's moments are: only spans are measured.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(serviceNowOf(m_screen), Qt::UTC);
    const PlayTimeCardDisplay playTime(record, timer, now);
    // The color property is announced by runningChanged too and is derived from m_running, so the
    // field must be set before the signal.
    if (timer.isRunning() != m_running) {
        m_running = timer.isRunning();
        emit runningChanged();
    }
    ShortText session;
    timer.appendText(session, now);
    update(m_sessionText, session, &SessionClock::sessionTextChanged);
    updatePlayTime(m_gameText, playTime.gameSeconds(), &SessionClock::gameTextChanged);
    updatePlayTime(m_cardText, playTime.cardSeconds(), &SessionClock::cardTextChanged);
    updatePlayTime(m_totalText, playTime.totalSeconds(), &SessionClock::totalTextChanged);

    ShortText nextClaim;
    if (m_screen) {
        // With the realtime link down the countdown stands where the session was last known,
        // as the session timer does.
        const std::optional<QDateTime> knownUntil = m_screen->sessionKnownUntil();
        // With knownUntil at 95,000 ms, ticks at 94,000, 95,000 and 96,000 measure from 94,000,
        // 95,000 and 95,000: the countdown stops there.
        const qint64 at =
            knownUntil ? std::min(m_tickAt, knownUntil->toMSecsSinceEpoch()) : m_tickAt;
        NextClaimDisplay(m_screen->claimSchedule(), record, m_screen->isClaimInFlight())
            .appendText(nextClaim, at);
    }
    update(m_nextClaimText, nextClaim, &SessionClock::nextClaimTextChanged);

    if (record.lastClaimTime != m_lastClaimTime) {
        m_lastClaimTime = record.lastClaimTime;
        const QString at = CardFormat::formatDateTime(m_lastClaimTime.value_or(QString()));
        const QString text = at.isEmpty() ? QString() : QStringLiteral("รับพ้อยล่าสุด ") + at;
        // Different record texts can format to the same line, so the result is compared as well
        // before the signal goes out.
        if (text != m_lastClaimText) {
            m_lastClaimText = text;
            emit lastClaimTextChanged();
        }
    }
}
