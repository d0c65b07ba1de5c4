#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// A D-Bus session bus of the test's own: a dbus-daemon made the process's session bus for as
// long as this object lives, so that what the test offers on it no other test of the run sees.
// Make it before anything in the process first asks for the session bus.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    const QString& errorText() const { return m_error; }

private:
    QProcess m_daemon;
    QByteArray m_address;
    QByteArray m_previousAddress;
    QString m_error;
};
