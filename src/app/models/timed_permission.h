#pragma once

#include "http_response.h"

#include <QString>

// One rank of the member's card (for example "VIP"), as the service reports it.
class TimedPermission {
public:
    TimedPermission(QString name, qint64 expiresAtTimestamp, QString expiresAt, bool isExpired,
                    bool isPermanent);

    // Absent and null members take their defaults; a member of another type throws DecodeError.
    static TimedPermission fromJson(const Json& json);

    const QString& name() const { return _name; }
    // Seconds since 1 January 1970 UTC.
    qint64 expiresAtTimestamp() const { return _expiresAtTimestamp; }
    // The expiry as the service formats it for display.
    const QString& expiresAt() const { return _expiresAt; }
    bool isExpired() const { return _isExpired; }
    bool isPermanent() const { return _isPermanent; }

    bool operator==(const TimedPermission&) const = default;

private:
    QString _name;
    qint64 _expiresAtTimestamp;
    QString _expiresAt;
    bool _isExpired;
    bool _isPermanent;
};
