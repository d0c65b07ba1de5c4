#include "unclaimed_box_row_display.h"

#include "helpers/card_format.h"

UnclaimedBoxRowDisplay UnclaimedBoxRowDisplay::from(const UnclaimedBox& box) {
    return {box.name().value_or(QStringLiteral("กล่องของขวัญ")),
            // A box's number is a code, not a quantity: no thousands separators.
            QStringLiteral("รหัสกล่อง: ") + QString::number(box.number()),
            CardFormat::groupThousands(box.count()) + QStringLiteral("กล่อง")};
}
