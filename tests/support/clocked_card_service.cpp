/*
 * Plays a card API whose state follows virtual time: the constructor sets up the server's answers,
 * and those for checks, claims and sessions are built from the members at the moment of the call.
 * The first start opens the session, claim() judges by it and by the last credited claim, and a
 * credit moves the points and the next due time, which later checks report. The handlers hold this
 * object's address, so it must not move and must exist for as long as the server may call them.
 */
#include "clocked_card_service.h"

#include "scripted_http_server.h"
#include "virtual_clock.h"

#include <QDateTime>
#include <algorithm>

namespace {

ScriptedHttpServer::Reply reply(const Json& body, int status = 200) {
    return ScriptedHttpServer::json(status, QByteArray::fromStdString(body.dump()));
}

} // namespace

ClockedCardService::ClockedCardService(ScriptedHttpServer& server, VirtualClock& clock)
    : m_clock(clock)
    , m_origin(clock.nowMilliseconds())
    , m_originMonotonic(clock.monotonicMilliseconds())
    , m_rankExpiresAt(m_origin + 12 * 3'600'000) {
    // Asked for each reply, so the dates keep up with the service's clock and not with the
    // device's.
    server.sendDates([this] { return QDateTime::fromMSecsSinceEpoch(nowMilliseconds(), Qt::UTC); });
    server.on("/ruvurav/checkeosid", [this](const ScriptedHttpServer::Request& request) {
        // Only the first start sets the time; a later one, as after a reconnect, leaves the
        // running session and its due time alone.
        if (request.query().queryItemValue("mode") == u"start" && !m_sessionStart)
            m_sessionStart = nowMilliseconds();
        return reply({{"code", 200}, {"message", "ok"}, {"data", record()}});
    });
    server.on("/ruvurav/onlinecheck", [this](const ScriptedHttpServer::Request&) {
        const Json body = claim();
        // The code in the body doubles as the HTTP status, so a refusal arrives as a real 404 or
        // 429.
        return reply(body, body["code"].get<int>());
    });
    server.on("/ruvurav/active-sessions", [this](const ScriptedHttpServer::Request&) {
        Json sessions = Json::array();
        if (m_sessionStart)
            sessions.push_back(
                {{"PlayerName", "สมชาย"}, {"StartTime", iso(*m_sessionStart).toStdString()}});
        return reply({{"code", 200}, {"data", sessions}});
    });
    const Json emptyList = {{"code", 200}, {"data", Json::array()}};
    server.reply("/ruvurav/unclaimed-boxes", reply(emptyList));
    server.reply("/ruvurav/points-history", reply(emptyList));
    server.reply("/ruvurav/updateeosid", reply({{"code", 200}, {"message", "ok"}}));
    server.reply("/checkversion", reply({{"code", 200}, {"data", {{"hasNewVersion", false}}}}));
}

qint64 ClockedCardService::nowMilliseconds() const {
    // Counts on from the starting wall time by monotonic time alone: after 10 s of virtual time it
    // reads m_origin + 10'000, wherever the device's clock was set meanwhile.
    return m_origin + m_clock.monotonicMilliseconds() - m_originMonotonic;
}

void ClockedCardService::putDeviceClockOff(std::chrono::milliseconds offset) {
    // The offset is measured from the service's clock, not from the device's present time, so
    // repeated calls do not add up.
    m_clock.setWallMicroseconds((nowMilliseconds() + offset.count()) * 1000);
}

std::optional<qint64> ClockedCardService::nextDue() const {
    if (!m_sessionStart)
        return std::nullopt;
    // With a session begun at 0 and a claim credited at 1'792'000, the next falls due at
    // 3'582'000: a late claim pushes back all that follow.
    return std::max(*m_sessionStart, m_lastClaim.value_or(*m_sessionStart)) +
           claimAfterMilliseconds;
}

qint64 ClockedCardService::longestWait() const {
    qint64 longest = 0;
    // No credited claim is earlier than its due time, so the differences are zero or more and 0 is
    // a sound start.
    for (const Claim& claim : m_credited)
        longest = std::max(longest, claim.at - claim.dueAt);
    return longest;
}

QString ClockedCardService::describe() const {
    return QStringLiteral("%1 claims credited (the latest %2 ms after it fell due), %3 refused")
        .arg(m_credited.size())
        .arg(longestWait())
        .arg(m_refused);
}

QString ClockedCardService::iso(qint64 milliseconds) const {
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC).toString(Qt::ISODateWithMs);
}

// The rank's end goes out in seconds, while the expiry is judged in milliseconds. Times that are
// not set yet go out as null.
Json ClockedCardService::record() const {
    const qint64 now = nowMilliseconds();
    return {
        {"TimedPermissions", Json::array({{{"name", "VIP"},
                                           {"expiresAtTimestamp", m_rankExpiresAt / 1000},
                                           {"expiresAt", "-"},
                                           {"isExpired", now >= m_rankExpiresAt},
                                           {"isPermanent", false}}})},
        {"ArkShopPoints", {{"Points", m_points}}},
        {"IsOnline", false},
        {"MapName", nullptr},
        {"SessionStartTime", m_sessionStart ? Json(iso(*m_sessionStart).toStdString()) : Json()},
        {"LastClaimTime", m_lastClaim ? Json(iso(*m_lastClaim).toStdString()) : Json()}};
}

// As the service judges a claim: each span in whole seconds, cut down.
Json ClockedCardService::claim() {
    // Taken before m_lastClaim changes; afterwards nextDue() would give the time of the following
    // claim.
    const std::optional<qint64> due = nextDue();
    if (!due)
        return {{"code", 404}, {"message", "ไม่พบเซสชันการ์ดออนไลน์ของอุปกรณ์นี้"}};
    const qint64 now = nowMilliseconds();
    const qint64 age = (now - *m_sessionStart) / 1000;
    const qint64 cooldown = m_lastClaim ? (now - *m_lastClaim) / 1000 : age;
    // The shorter span decides. At 1'789'999 ms it is cut to 1789 s, which leaves a wait of 1 and
    // a refusal; at 1'790'000 ms the wait is 0, exactly when nextDue() falls.
    const qint64 wait =
        std::max<qint64>(claimAfterMilliseconds / 1000 - std::min(age, cooldown), 0);
    if (wait > 0) {
        // A refusal changes nothing but this count, so asking too early does not delay the next
        // credit.
        ++m_refused;
        return {{"code", 429},
                {"message",
                 QStringLiteral("ยังไม่ครบเวลาสะสมแต้ม กรุณารออีก %1 วินาที").arg(wait).toStdString()}};
    }
    m_credited.append({now, *due});
    m_lastClaim = now;
    m_points += pointsPerClaim;
    return {{"code", 200},
            {"message", "สะสมแต้มสำเร็จ"},
            {"data", {{"pointsAdded", pointsPerClaim}, {"totalPoints", m_points}}}};
}
