/*
 * Appends into a fixed buffer and silently drops what does not fit, so m_size never passes
 * capacity. assignIfChanged() then carries a finished text into a QString only when it differs.
 */
#include "short_text.h"

#include <algorithm>

ShortText& ShortText::operator<<(QStringView text) {
    const qsizetype count = std::min(text.size(), capacity - m_size);
    std::copy_n(text.utf16(), count, m_data + m_size);
    m_size += count;
    return *this;
}

ShortText& ShortText::operator<<(QChar character) {
    if (m_size < capacity)
        m_data[m_size++] = character.unicode();
    return *this;
}

ShortText& ShortText::appendNumber(qint64 value, int minimumDigits) {
    // The magnitude as unsigned, so that the lowest qint64 has one too.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    // Digits come out lowest first and are written back in reverse. The largest magnitude, 2^63,
    // has 19 of them. The sign does not count towards minimumDigits: -5 with a minimum of 2 gives
    // "-05".
    char16_t digits[20];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0)
        *this << QChar(u'-');
    for (int i = count; i < minimumDigits; ++i)
        *this << QChar(u'0');
    while (count > 0)
        *this << QChar(digits[--count]);
    return *this;
}

bool assignIfChanged(QString& field, QStringView text) {
    if (QStringView(field) == text)
        return false;
    // Resizing an unshared string within its capacity keeps the buffer, so this branch does not
    // allocate.
    if (field.isDetached() && field.capacity() >= text.size()) {
        field.resize(text.size());
        std::copy_n(text.utf16(), text.size(), reinterpret_cast<char16_t*>(field.data()));
    } else {
        field = text.toString();
    }
    return true;
}
