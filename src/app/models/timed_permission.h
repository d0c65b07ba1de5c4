#pragma once

#include "platform/http_response.h"

#include <QString>

// One rank of the member's card (for example "VIP"), as the service reports it.
class TimedPermission {
public:
    TimedPermission(QString name, qint64 expiresAtTimestamp, QString expiresAt, bool isExpired,
                    bool isPermanent);

    // Absent and null members take their defaults; a member of another type throws DecodeError.
    static TimedPermission fromJson(const Json& json);

    const QString& name() const { return m_name; }
    // Seconds since 1 January 1970 UTC.
    qint64 expiresAtTimestamp() const { return m_expiresAtTimestamp; }
    // The expiry as the service formats it for display.
    const QString& expiresAt() const { return m_expiresAt; }
    bool isExpired() const { return m_isExpired; }
    bool isPermanent() const { return m_isPermanent; }

    bool operator==(const TimedPermission&) const = default;

private:
    QString m_name;
    qint64 m_expiresAtTimestamp;
    QString m_expiresAt;
    bool m_isExpired;
    bool m_isPermanent;
};
