#pragma once

#include <QString>
#include <QStringView>

// A text of a few dozen characters built in place, with no allocation: the card's clocks format
// into one every second and compare it with what they show, so a text that did not change costs
// nothing and one that did costs one copy.
class ShortText {
public:
    // The longest text of the card's clocks is well below this; more is cut off.
    static constexpr qsizetype capacity = 64;

    ShortText& operator<<(QStringView text);
    ShortText& operator<<(QChar character);
    // `value` in Western digits, with leading zeros up to `minimumDigits`.
    ShortText& appendNumber(qint64 value, int minimumDigits = 1);

    QStringView view() const { return QStringView(m_data, m_size); }
    QString toString() const { return view().toString(); }

private:
    char16_t m_data[capacity];
    qsizetype m_size = 0;
};

// Puts `text` into `field` when it differs; true when it did. The field's own buffer is reused
// when nobody else holds it and it is large enough.
bool assignIfChanged(QString& field, QStringView text);
