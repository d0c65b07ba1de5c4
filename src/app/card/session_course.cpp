#include "session_course.h"

#include "services/socket_manager.h"
#include "session/service_clock.h"

SessionCourse::SessionCourse(const SocketManager& socketManager, const ServiceClock& serviceClock)
    : m_socketManager(socketManager)
    , m_serviceClock(serviceClock) {
}

std::optional<QDateTime> SessionCourse::knownUntil() const {
    if (!m_knownUntil)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*m_knownUntil);
}

bool SessionCourse::noteLink(bool connected) {
    if (connected) {
        m_linkConnected = true;
        return true;
    }
    // The link is reported down again at every failed attempt; the first moment counts.
    if (!m_linkConnected && m_knownUntil)
        return false;
    m_linkConnected = false;
    if (!m_knownUntil)
        m_knownUntil = m_serviceClock.nowMilliseconds();
    return true;
}

void SessionCourse::noteReply() {
    // A reply that arrives after the link went down again says nothing about the time after it.
    if (m_socketManager.isConnected())
        m_knownUntil.reset();
    else
        m_knownUntil = m_serviceClock.nowMilliseconds();
}
