#include "service_clock.h"

#include "platform/clock.h"
#include "platform/log.h"

#include <QDate>
#include <QTime>
#include <array>

namespace {

// 2020-01-01 and 2100-01-01, 00:00 UTC.
constexpr qint64 earliestSeconds = 1'577'836'800;
constexpr qint64 latestSeconds = 4'102'444'800;

// An honest reading trails the service by less than its cut-off second and its way here; one
// further behind than that means the service's clock was set back, and it is taken as it is.
constexpr qint64 trailAllowanceMilliseconds = 1000;

constexpr qint64 unixEpochJulianDay = 2'440'588;

constexpr std::array<const char*, 7> dayNames{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char*, 12> monthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The number the `count` digits at `from` write; -1 when one of them is no digit.
int digits(const QByteArray& text, int from, int count) {
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The position in `names` of the three letters at `from`, counted from 1; 0 for none.
template <size_t n>
int nameAt(const QByteArray& text, int from, const std::array<const char*, n>& names) {
    for (size_t i = 0; i < n; ++i)
        if (text.mid(from, 3) == names[i])
            return int(i) + 1;
    return 0;
}

} // namespace

qint64 ServiceClock::nowMilliseconds() const {
    if (!m_offset)
        return Clock::instance().nowMilliseconds();
    return Clock::instance().monotonicMilliseconds() + *m_offset;
}

QDateTime ServiceClock::now() const {
    return QDateTime::fromMSecsSinceEpoch(nowMilliseconds(), Qt::UTC);
}

void ServiceClock::noteReply(const HttpResponse& response) {
    if (response.date.isEmpty())
        return;
    if (const std::optional<qint64> seconds = parseHttpDate(response.date))
        noteServiceTime(*seconds);
    else
        qCDebug(lcSession).noquote()
            << QStringLiteral("Ignoring a reply's Date that does not read: ") +
                   QString::fromLatin1(response.date.left(64));
}

void ServiceClock::noteServiceTime(qint64 seconds) {
    if (seconds < earliestSeconds || seconds >= latestSeconds) {
        qCDebug(lcSession).noquote()
            << QStringLiteral("Ignoring a service time no service can have: %1").arg(seconds);
        return;
    }
    const qint64 offset = seconds * 1000 - Clock::instance().monotonicMilliseconds();
    if (!m_offset || offset > *m_offset || offset < *m_offset - trailAllowanceMilliseconds)
        m_offset = offset;
}

std::optional<qint64> ServiceClock::parseHttpDate(const QByteArray& value) {
    // "Sun, 06 Nov 1994 08:49:37 GMT": every character in its place.
    if (value.size() != 29 || value.mid(3, 2) != ", " || value[7] != ' ' || value[11] != ' ' ||
        value[16] != ' ' || value[19] != ':' || value[22] != ':' || value.mid(25) != " GMT")
        return std::nullopt;
    const int year = digits(value, 12, 4);
    // A year that is no number must not pass for the year before the first.
    if (year < 0)
        return std::nullopt;
    const QDate date(year, nameAt(value, 8, monthNames), digits(value, 5, 2));
    const QTime time(digits(value, 17, 2), digits(value, 20, 2), digits(value, 23, 2));
    if (!date.isValid() || !time.isValid() || date.dayOfWeek() != nameAt(value, 0, dayNames))
        return std::nullopt;
    return (date.toJulianDay() - unixEpochJulianDay) * 86400 + time.msecsSinceStartOfDay() / 1000;
}
