// A reply of the card's lists (online users, unclaimed boxes, points history), read as the
// calls read it, and each item as every row of the three lists reads one.
#include "failure.h"
#include "fuzz_input.h"
#include "listing_api.h"
#include "online_user_row_display.h"
#include "points_history_row_display.h"
#include "unclaimed_box_row_display.h"

#include <QTimeZone>

namespace {

const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const QList<Json> items = listItems(FuzzInput::reply(data, size));
        for (qsizetype i = 0; i < items.size(); ++i) {
            (void)OnlineUserRowDisplay::from(items[i], int(i), now);
            (void)UnclaimedBoxRowDisplay::from(items[i]);
            (void)PointsHistoryRowDisplay::from(items[i]);
        }
    } catch (const Failure&) {
    }
    return 0;
}
