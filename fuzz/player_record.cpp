// The player record of a successful check (the `data` of its reply), read as the card screen
// reads it, and every display rule the card applies to it.
#include "fuzz_input.h"
#include "helpers/card_format.h"
#include "models/player_data.h"
#include "platform/failure.h"
#include "session/service_date_time.h"
#include "views/card/play_time_card_display.h"
#include "views/card/profile_header_display.h"
#include "views/card/session_timer.h"
#include "views/card/stat_stream_state.h"
#include "views/tabs/permission_tile_display.h"
#include "views/tabs/points_per_claim_banner_display.h"

#include <QTimeZone>

namespace {

// A fixed moment, so that every run of an input takes the same path: 2026-03-01 12:00 UTC.
const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());

std::optional<QDateTime> timeOf(const std::optional<QString>& text) {
    return text ? ServiceDateTime::tryParse(*text) : std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const PlayerData record = PlayerData::fromJson(parseJson(FuzzInput::bytes(data, size)));

        const qint64 nowMicroseconds = now.toMSecsSinceEpoch() * 1000;
        for (const TimedPermission& rank : record.timedPermissions)
            (void)PermissionTileDisplay::of(rank, nowMicroseconds);

        const PointsPerClaimBannerDisplay banner(record);
        (void)banner.headline();
        (void)banner.badge();
        (void)banner.breakdownLine();
        (void)banner.hint();
        for (const bool linkConnected : {true, false}) {
            (void)ProfileHeaderDisplay::statusText(record, linkConnected);
            (void)ProfileHeaderDisplay::statusColor(record, linkConnected);
        }
        if (const auto points = record.shopPoints())
            (void)CardFormat::groupThousands(*points);

        if (const auto lastClaim = timeOf(record.lastClaimTime))
            (void)lastClaim->toMSecsSinceEpoch();
        const SessionTimer timer(record, timeOf(record.sessionStartTime));
        (void)timer.text(now);
        const PlayTimeCardDisplay playTime(record, timer, now);
        (void)playTime.gameText();
        (void)playTime.cardText();
        (void)playTime.totalText();
    } catch (const Failure&) {
    }
    return 0;
}
