#pragma once

#include "player_data.h"

#include <QString>

// The banner at the top of the ranks tab: how many points a 30-minute claim brings and why.
class PointsPerClaimBannerDisplay {
public:
    explicit PointsPerClaimBannerDisplay(const PlayerData& record);

    QString headline() const;
    // "+" and the points per claim.
    QString badge() const;
    // Where the points come from; empty when the record gives no breakdown (line not shown).
    QString breakdownLine() const;
    // Tells a member with only one of the two permanent ranks that the bonus needs both; empty
    // otherwise (line not shown).
    QString hint() const;

private:
    qint64 _points;
    QString _breakdown;
    bool _hasOneOfTheBonusPair;
};
