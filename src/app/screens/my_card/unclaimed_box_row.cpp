#include "unclaimed_box_row.h"

#include "card_format.h"

UnclaimedBoxRow UnclaimedBoxRow::from(const UnclaimedBox& box) {
    return {box.name().value_or(QStringLiteral("กล่องของขวัญ")),
            // A box's number is a code, not a quantity: no thousands separators.
            QStringLiteral("รหัสกล่อง: ") + QString::number(box.number()),
            CardFormat::groupThousands(box.count()) + QStringLiteral("กล่อง")};
}
