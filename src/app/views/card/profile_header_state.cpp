/*
 * Mirrors the card screen's profile data into QML properties. A new screen or its sessionChanged
 * signal leads to refresh, which computes the texts afresh through ProfileHeaderDisplay and then
 * signals just those that differ from the stored ones.
 */
#include "profile_header_state.h"

#include "card/my_card_screen.h"
#include "profile_header_display.h"
#include "views/components/screen_binding.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace std::chrono_literals;

ProfileHeaderState::ProfileHeaderState(QObject* parent)
    : QObject(parent) {
}

void ProfileHeaderState::setScreen(MyCardScreen* screen) {
    if (!followScreen(this, m_screen, screen))
        return;
    if (m_screen)
        connect(m_screen, &MyCardScreen::sessionChanged, this, &ProfileHeaderState::refresh);
    // Sent before refresh, so a handler of this signal still reads the texts from before the
    // switch; the signals for the new ones follow.
    emit screenChanged();
    refresh();
}

void ProfileHeaderState::copyEosId() {
    if (!m_screen)
        return;
    QGuiApplication::clipboard()->setText(m_screen->eosId().value_or(QString()));
    m_screen->messages()->show({.text = QStringLiteral("คัดลอก EosID สำเร็จ!"),
                                .colour = copiedColor,
                                .duration = 1s,
                                .floating = true});
}

void ProfileHeaderState::refresh() {
    // With no screen these defaults stand, so dropping the screen clears the header.
    QString name;
    QString statusText;
    QString statusColor;
    QString eosIdLine;
    bool hasEosId = false;
    if (m_screen) {
        name = ProfileHeaderDisplay::displayName(m_screen->playerName());
        eosIdLine = ProfileHeaderDisplay::eosIdLine(m_screen->eosId());
        hasEosId = m_screen->eosId() && !m_screen->eosId()->isEmpty();
        // Without a record the status text and colour stay empty, though the name and the ID line
        // are already filled.
        if (const auto& record = m_screen->playerData()) {
            const bool linkConnected = m_screen->isLinkConnected();
            statusText = ProfileHeaderDisplay::statusText(*record, linkConnected);
            statusColor = ProfileHeaderDisplay::statusColor(*record, linkConnected);
        }
    }
    if (name != m_name) {
        m_name = name;
        emit nameChanged();
    }
    if (statusText != m_statusText) {
        m_statusText = statusText;
        emit statusTextChanged();
    }
    if (statusColor != m_statusColor) {
        m_statusColor = statusColor;
        emit statusColorChanged();
    }
    // The line and the flag share one signal, so both are stored before it is sent; a handler
    // never sees one new and the other old.
    if (eosIdLine != m_eosIdLine || hasEosId != m_hasEosId) {
        m_eosIdLine = eosIdLine;
        m_hasEosId = hasEosId;
        emit eosIdChanged();
    }
}
