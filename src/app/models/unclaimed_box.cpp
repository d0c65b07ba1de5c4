/*
 * Reads unclaimed reward boxes leniently, replacing unusable members with defaults instead of
 * rejecting the item. An item {"boxname": 7, "count": 2.9} becomes a box without a name, with
 * number 0 and count 2.
 */
#include "unclaimed_box.h"

#include "session/json_reading.h"

namespace {

qint64 numberMember(const Json& json, const char* key) {
    const Json* value = JsonReading::member(json, key);
    return value ? JsonReading::truncatedNumber(*value).value_or(0) : 0;
}

} // namespace

UnclaimedBox::UnclaimedBox(std::optional<QString> name, qint64 number, qint64 count)
    : m_name(std::move(name))
    , m_number(number)
    , m_count(count) {
}

UnclaimedBox UnclaimedBox::fromJson(const Json& json) {
    const Json* name = JsonReading::member(json, "boxname");
    return UnclaimedBox(name && name->is_string()
                            ? std::optional(QString::fromStdString(name->get<std::string>()))
                            : std::nullopt,
                        numberMember(json, "boxnumid"), numberMember(json, "count"));
}

// Gives one box per item, in the same order; unusable items still take a place, so sizes match.
QList<UnclaimedBox> UnclaimedBox::listFromJson(const QList<Json>& items) {
    QList<UnclaimedBox> boxes;
    boxes.reserve(items.size());
    for (const Json& item : items)
        boxes.append(fromJson(item));
    return boxes;
}
