/*
 * Backs a switch that registers the running program to start with the member's session. The
 * constructor reads the current state; turn() changes the registration first and m_on only after
 * that succeeded.
 */
#include "autostart_switch_state.h"

#include "engine/velmora_engine.h"
#include "platform/failure.h"
#include "platform/log.h"

#include <QCoreApplication>

// The path is that of the running executable, so the application object must exist before this is
// called.
AutostartEntry AutostartSwitchState::thisProgram() {
    return {QStringLiteral("Velmora"),
            QStringLiteral(VELMORA_APP_ID),
            QCoreApplication::applicationFilePath(),
            {QStringLiteral(VELMORA_BACKGROUND_ARGUMENT)}};
}

AutostartSwitchState::AutostartSwitchState(QObject* parent)
    : QObject(parent)
    , m_autostart(thisProgram()) {
    // Not asked for by the member: a state that cannot be read shows as off, in the log alone.
    try {
        m_on = m_autostart.isEnabled();
    } catch (const StoreError& failure) {
        qCWarning(lcView).noquote()
            << QStringLiteral("⚠️ Warning reading the start with the session: ") +
                   failure.description();
    }
}

void AutostartSwitchState::setScreen(MyCardScreen* screen) {
    if (m_screen == screen)
        return;
    m_screen = screen;
    emit screenChanged();
}

void AutostartSwitchState::turn(bool on) {
    try {
        if (on)
            m_autostart.enable();
        else
            m_autostart.disable();
    } catch (const StoreError& failure) {
        qCWarning(lcView).noquote()
            << QStringLiteral("⚠️ Warning changing the start with the session: ") +
                   failure.description();
        // The screen is held by a QPointer and may be unset or already destroyed; the failure is
        // then only logged.
        if (m_screen)
            m_screen->messages()->show({.text = on ? turnOnFailedText : turnOffFailedText,
                                        .colour = TransientMessages::failure});
        return;
    }
    // The registration is written even when the switch already shows the wanted state, but
    // onChanged is emitted only for a real change.
    if (m_on == on)
        return;
    m_on = on;
    emit onChanged();
}
