/*
 * Starts a dbus-daemon, reads the address it prints and puts it into the process environment,
 * where D-Bus clients look for the session bus. A failed start leaves the environment as it was
 * and the address empty, with the reason in the error text. The destructor restores the old value
 * before it ends the daemon.
 */
#include "private_session_bus.h"

#include <QDeadlineTimer>

namespace {
const char* const addressVariable = "DBUS_SESSION_BUS_ADDRESS";
}

PrivateSessionBus::PrivateSessionBus()
    : m_previousAddress(qgetenv(addressVariable)) {
    m_daemon.setProgram(QStringLiteral("dbus-daemon"));
    m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                           QStringLiteral("--print-address=1")});
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start();
    if (!m_daemon.waitForStarted()) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return;
    }
    // The daemon prints its address once it listens.
    const QDeadlineTimer deadline(10000);
    // Ends on a full line, after ten seconds or when the daemon exits, so a broken daemon cannot
    // hang the test.
    while (!m_daemon.canReadLine() && !deadline.hasExpired() &&
           m_daemon.state() == QProcess::Running)
        m_daemon.waitForReadyRead(int(deadline.remainingTime()));
    m_address = m_daemon.readLine().trimmed();
    if (m_address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon printed no address");
        return;
    }
    qputenv(addressVariable, m_address);
}

PrivateSessionBus::~PrivateSessionBus() {
    // Null means the variable was not set at all, as opposed to set but empty, so it is removed
    // rather than set to nothing.
    if (m_previousAddress.isNull())
        qunsetenv(addressVariable);
    else
        qputenv(addressVariable, m_previousAddress);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }
}
