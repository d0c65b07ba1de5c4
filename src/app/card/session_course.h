#pragma once

#include <QDateTime>
#include <optional>

class ServiceClock;
class SocketManager;

// What the card knows of the session's course on the service while the realtime link comes and
// goes: from the loss of the link until a reply of the service over the restored link tells it
// again, the course is known only up to that loss.
class SessionCourse {
public:
    SessionCourse(const SocketManager& socketManager, const ServiceClock& serviceClock);

    bool isLinkConnected() const { return m_linkConnected; }
    // Set while the course is not known past this moment.
    std::optional<QDateTime> knownUntil() const;

    // The link went down or came up; false when the report changes nothing.
    bool noteLink(bool connected);
    // A reply of the service has told the session's state as of now.
    void noteReply();

private:
    const SocketManager& m_socketManager;
    // The moment is one on the service's clock, as the session's start is.
    const ServiceClock& m_serviceClock;
    bool m_linkConnected = false;
    std::optional<qint64> m_knownUntil; // milliseconds since the epoch
};
