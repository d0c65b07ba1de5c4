/*
 * Turns the followed screen's player, EOS ID and link state into ready texts for the profile
 * header. A session change on that screen leads to refresh, which works out every value anew and
 * signals only a real difference. Copying the EOS ID goes the other way, to the clipboard and the
 * screen's message bar.
 */
#include "profile_header_state.h"

#include "my_card_screen.h"
#include "profile_header.h"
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
        connect(_screen, &MyCardScreen::sessionChanged, this, &ProfileHeaderState::refresh);
    emit screenChanged();
    // Runs for a null screen too, so that the texts of the former screen are emptied.
    refresh();
}

void ProfileHeaderState::copyEosId() {
    if (!_screen)
        return;
    QGuiApplication::clipboard()->setText(_screen->eosId().value_or(QString()));
    _screen->messages()->show({.text = QStringLiteral("คัดลอก EosID สำเร็จ!"),
                               .colour = copiedColour,
                               .duration = 1s,
                               .floating = true});
}

void ProfileHeaderState::refresh() {
    // These defaults stand when there is no screen; the status pair also stays empty until the
    // screen has a player record.
    QString name;
    QString statusText;
    QString statusColour;
    QString eosIdLine;
    bool hasEosId = false;
    if (_screen) {
        name = ProfileHeader::displayName(_screen->playerName());
        eosIdLine = ProfileHeader::eosIdLine(_screen->eosId());
        hasEosId = _screen->eosId() && !_screen->eosId()->isEmpty();
        if (const auto& record = _screen->playerData()) {
            const bool linkConnected = _screen->isLinkConnected();
            statusText = ProfileHeader::statusText(*record, linkConnected);
            statusColour = ProfileHeader::statusColour(*record, linkConnected);
        }
    }
    if (name == _name && statusText == _statusText && statusColour == _statusColour &&
        eosIdLine == _eosIdLine && hasEosId == _hasEosId)
        return;
    // Stored before the signal, so that whoever handles it reads the new values.
    _name = name;
    _statusText = statusText;
    _statusColour = statusColour;
    _eosIdLine = eosIdLine;
    _hasEosId = hasEosId;
    emit changed();
}
