#pragma once

#include "helpers/short_text.h"

#include <QString>
#include <optional>

// The decay timer of the member's tribe, as the service reported it.
class DecayInfo {
public:
    DecayInfo(QString tribeId, QString tribeName, QString serverId, std::optional<qint64> expiresAt,
              qint64 serverNow);

    const QString& tribeId() const { return m_tribeId; }
    const QString& tribeName() const { return m_tribeName; }
    const QString& serverId() const { return m_serverId; }
    // When the tribe's structures expire, in seconds since the Unix epoch.
    const std::optional<qint64>& expiresAt() const { return m_expiresAt; }
    // The service's clock when it answered, in seconds since the Unix epoch.
    qint64 serverNow() const { return m_serverNow; }

    // The time left at `now` (seconds since the Unix epoch), in its two largest units.
    QString countdown(qint64 now) const;
    void appendCountdown(ShortText& text, qint64 now) const;
    // Seconds from `now` for which the countdown stays as it is: to the next hour while it
    // counts days, the next minute while it counts hours, the next second after that; none once
    // it stands still (expired, or no expiry).
    std::optional<qint64> secondsUnchanged(qint64 now) const;
    // The expiry in Thai time (UTC+7) whatever the device's zone: "05/03/2025 07:30"; "—"
    // without one or for one past the years a date can hold.
    QString expiryText() const;

private:
    // Only with an expiry.
    qint64 remainingSeconds(qint64 now) const;

    QString m_tribeId;
    QString m_tribeName;
    QString m_serverId;
    std::optional<qint64> m_expiresAt;
    qint64 m_serverNow;
};
