#pragma once

#include "platform/http_response.h"

#include <QList>
#include <QString>
#include <optional>

// One kind of reward box the member has not claimed yet, as the unclaimed-boxes list reports it.
class UnclaimedBox {
public:
    UnclaimedBox(std::optional<QString> name, qint64 number, qint64 count);

    // Reads an item of the list. The list is shown whatever its items hold: a name that is
    // absent, null or not a text counts as absent, a number that is none as 0 (a fraction is
    // truncated toward zero), and an item that is no object has none of them.
    static UnclaimedBox fromJson(const Json& json);
    static QList<UnclaimedBox> listFromJson(const QList<Json>& items);

    const std::optional<QString>& name() const { return m_name; }
    // The box's code (`boxnumid`).
    qint64 number() const { return m_number; }
    qint64 count() const { return m_count; }

    bool operator==(const UnclaimedBox&) const = default;

private:
    std::optional<QString> m_name;
    qint64 m_number;
    qint64 m_count;
};
