/*
 * Keeps the latest number from a stream, or the starting value before one arrives, and formats it
 * for a stat card.
 */
#include "stat_stream_state.h"

#include "helpers/card_format.h"

StatStreamState::StatStreamState(Broadcast<int>& stream, std::optional<qint64> startingValue,
                                 Digits digits, QObject* parent)
    : QObject(parent)
    , m_value(startingValue)
    , m_digits(digits) {
    // Each delivery emits valueChanged, even when the number is the same as before.
    stream.listen(this, [this](int value) {
        m_value = value;
        emit valueChanged();
    });
}

// The test is for presence, not for zero: a delivered 0 is shown as a number.
QString StatStreamState::valueText() const {
    if (!m_value)
        return {};
    return m_digits == Digits::GroupedThousands ? CardFormat::groupThousands(*m_value)
                                                : QString::number(*m_value);
}
