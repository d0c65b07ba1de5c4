/*
 * Builds the three texts of a box row from one JSON entry, putting a default name or 0 where a
 * value cannot be read.
 */
#include "unclaimed_box_row_display.h"

#include "card_format.h"
#include "json_reading.h"

namespace {

// Gives 0 both for an absent member and for one that yields no number, so a caller cannot tell
// these from a real 0.
qint64 number(const Json& entry, const char* key) {
    const Json* value = JsonReading::member(entry, key);
    return value ? JsonReading::truncatedNumber(*value).value_or(0) : 0;
}

} // namespace

UnclaimedBoxRowDisplay UnclaimedBoxRowDisplay::from(const Json& entry) {
    const Json* name = JsonReading::member(entry, "boxname");
    return {name && name->is_string() ? QString::fromStdString(name->get<std::string>())
                                      : QStringLiteral("กล่องของขวัญ"),
            // A box's number is a code, not a quantity: no thousands separators.
            QStringLiteral("รหัสกล่อง: ") + QString::number(number(entry, "boxnumid")),
            CardFormat::groupThousands(number(entry, "count")) + QStringLiteral("กล่อง")};
}
