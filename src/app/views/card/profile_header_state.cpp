#include "profile_header_state.h"

#include "my_card_screen.h"
#include "profile_header_display.h"
#include "screen_binding.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace std::chrono_literals;

ProfileHeaderState::ProfileHeaderState(QObject* parent)
    : QObject(parent) {
}

void ProfileHeaderState::setScreen(MyCardScreen* screen) {
    if (!followScreen(this, _screen, screen))
        return;
    if (_screen)
        connect(_screen, &MyCardScreen::changed, this, &ProfileHeaderState::refresh);
    emit screenChanged();
    refresh();
}

void ProfileHeaderState::copyEosId() {
    if (!_screen)
        return;
    QGuiApplication::clipboard()->setText(_screen->eosId().value_or(QString()));
    _screen->messages()->show({.text = QStringLiteral("คัดลอก EosID สำเร็จ!"),
                               .colour = copiedColor,
                               .duration = 1s,
                               .floating = true});
}

void ProfileHeaderState::refresh() {
    QString name;
    QString statusText;
    QString statusColor;
    QString eosIdLine;
    bool hasEosId = false;
    if (_screen) {
        name = ProfileHeaderDisplay::displayName(_screen->playerName());
        eosIdLine = ProfileHeaderDisplay::eosIdLine(_screen->eosId());
        hasEosId = _screen->eosId() && !_screen->eosId()->isEmpty();
        if (const auto& record = _screen->playerData()) {
            const bool linkConnected = _screen->isLinkConnected();
            statusText = ProfileHeaderDisplay::statusText(*record, linkConnected);
            statusColor = ProfileHeaderDisplay::statusColor(*record, linkConnected);
        }
    }
    if (name == _name && statusText == _statusText && statusColor == _statusColor &&
        eosIdLine == _eosIdLine && hasEosId == _hasEosId)
        return;
    _name = name;
    _statusText = statusText;
    _statusColor = statusColor;
    _eosIdLine = eosIdLine;
    _hasEosId = hasEosId;
    emit changed();
}
