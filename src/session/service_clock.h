#pragma once

#include "platform/http_response.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <optional>

// The community service's clock as this side sees it, for every span measured from a moment the
// service wrote (a session's start, the last claim, a rank's or a tribe's expiry): the service
// judges those by its own clock, and the device's may be set hours off. It is the service's time
// as its replies tell it (their Date header, or a time a reply carries) plus the time elapsed
// since on the monotonic clock, so that a device clock changed meanwhile moves nothing either.
// Until a reply has told it, it is the device's clock.
//
// A reading is whole seconds cut down and was written before its reply arrived, so it trails
// the service a little and never leads it: the clock keeps the reading that trails least, and
// a claim timed by it is never early. A reading more than a second behind the clock means the
// service's clock was set back, and is taken as it is.
class ServiceClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    qint64 nowMilliseconds() const;
    qint64 nowMicroseconds() const { return nowMilliseconds() * 1000; }
    // In UTC.
    QDateTime now() const;

    // A reply of the service: its Date header, when it has one that reads.
    void noteReply(const HttpResponse& response);
    // The service's time, in whole seconds since the epoch, as a reply carries it. A time no
    // running service can have (before 2020 or from 2100 on) is not taken.
    void noteServiceTime(qint64 seconds);

    // An HTTP Date in the one form a sender may write (RFC 7231 IMF-fixdate,
    // "Sun, 06 Nov 1994 08:49:37 GMT"), in seconds since the epoch; none for anything else.
    static std::optional<qint64> parseHttpDate(const QByteArray& value);

private:
    // The service's time minus the monotonic clock, in milliseconds.
    std::optional<qint64> m_offset;
};
