#include "session_clock.h"

#include "clock.h"
#include "my_card_screen.h"
#include "play_time_card_display.h"
#include "screen_binding.h"
#include "session_timer.h"

SessionClock::SessionClock(QObject* parent)
    : QObject(parent) {
    refresh();
}

void SessionClock::setScreen(MyCardScreen* screen) {
    if (!followScreen(this, _screen, screen))
        return;
    if (_screen) {
        connect(_screen, &MyCardScreen::changed, this, &SessionClock::refresh);
        connect(_screen, &MyCardScreen::ticked, this, &SessionClock::refresh);
    }
    emit screenChanged();
    refresh();
}

QString SessionClock::color() const {
    return _running ? SessionTimer::runningColor : SessionTimer::stoppedColor;
}

void SessionClock::update(QString& field, const QString& value,
                          void (SessionClock::*changedSignal)()) {
    if (field == value)
        return;
    field = value;
    emit(this->*changedSignal)();
}

void SessionClock::refresh() {
    const PlayerData empty({}, {}, false, {}, {}, {}, {}, 0, 0, {}, {});
    const PlayerData& record = _screen && _screen->playerData() ? *_screen->playerData() : empty;
    const SessionTimer timer(record, _screen ? _screen->sessionStart() : std::nullopt,
                             _screen ? _screen->sessionKnownUntil() : std::nullopt);
    const QDateTime now = Clock::instance().now();
    const PlayTimeCardDisplay playTime(record, timer, now);
    if (timer.isRunning() != _running) {
        _running = timer.isRunning();
        emit runningChanged();
    }
    update(_sessionText, timer.text(now), &SessionClock::sessionTextChanged);
    update(_gameText, playTime.gameText(), &SessionClock::gameTextChanged);
    update(_cardText, playTime.cardText(), &SessionClock::cardTextChanged);
    update(_totalText, playTime.totalText(), &SessionClock::totalTextChanged);
}
