/*
 * Holds one optional number that the stream overwrites with each delivery, signalling the view
 * each time even when the number is the same.
 */
#include "stat_stream_state.h"

#include "card_format.h"
#include "json_reading.h"

// _subscription is declared last and so is destroyed first, before the fields its callback writes.
StatStreamState::StatStreamState(Broadcast<int>& stream, std::optional<qint64> startingValue,
                                 Digits digits, QObject* parent)
    : QObject(parent)
    , _value(startingValue)
    , _digits(digits)
    , _subscription(stream.listen([this](int value) {
        _value = value;
        emit valueChanged();
    })) {
}

std::optional<qint64> StatStreamState::startingPoints(const PlayerData& record) {
    // A missing key, a string or a fraction such as 12.5 gives no starting value, so the card
    // waits for the stream.
    const Json* points = JsonReading::member(record.arkShopPoints(), "Points");
    if (!points || !points->is_number_integer())
        return std::nullopt;
    return JsonReading::truncatedNumber(*points);
}

QString StatStreamState::valueText() const {
    if (!_value)
        return {};
    return _digits == Digits::GroupedThousands ? CardFormat::groupThousands(*_value)
                                               : QString::number(*_value);
}
