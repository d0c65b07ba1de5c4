/*
 * Turns a player record into the Thai texts of the points banner. The constructor takes all it
 * needs from the record, so the text methods work on stored values alone, and an optional line
 * comes back empty when there is nothing to tell.
 */
#include "points_per_claim_banner_display.h"

#include "helpers/card_format.h"

#include <algorithm>

namespace {

// Expired and timed ranks do not count, and the name must match exactly, case included.
bool holdsPermanent(const PlayerData& record, const QString& name) {
    return std::ranges::any_of(record.timedPermissions, [&](const TimedPermission& rank) {
        return !rank.isExpired() && rank.isPermanent() && rank.name() == name;
    });
}

} // namespace

// `!=` between the two answers acts as exclusive or: holding one rank gives true, holding both or
// neither gives false.
PointsPerClaimBannerDisplay::PointsPerClaimBannerDisplay(const PlayerData& record)
    : m_points(record.effectivePointsPerClaim())
    , m_breakdown(record.effectivePointsBreakdown())
    , m_hasOneOfTheBonusPair(holdsPermanent(record, QStringLiteral("DIREZE")) !=
                             holdsPermanent(record, QStringLiteral("PlayerASA"))) {
}

QString PointsPerClaimBannerDisplay::headline() const {
    return QStringLiteral("ออนการ์ดรับครั้งละ +") + CardFormat::groupThousands(m_points) +
           QStringLiteral(" พ้อย / 30 นาที");
}

QString PointsPerClaimBannerDisplay::badge() const {
    return QStringLiteral("+") + CardFormat::groupThousands(m_points);
}

QString PointsPerClaimBannerDisplay::breakdownLine() const {
    if (m_breakdown.isEmpty())
        return {};
    return QStringLiteral("จากยศที่มีตอนนี้: ") + m_breakdown;
}

QString PointsPerClaimBannerDisplay::hint() const {
    if (!m_hasOneOfTheBonusPair)
        return {};
    return QStringLiteral("ต้องมีทั้ง DIREZE และ PlayerASA คู่กันจึงจะได้โบนัส +1 พ้อย");
}
