/*
 * Checks a fixed-capacity text buffer and the helper that assigns a text to a QString only when it
 * differs. The buffer drops what does not fit, and the helper reuses the string's memory when it
 * can.
 */
#include "helpers/short_text.h"

#include <QTest>
#include <limits>

class ShortTextTest : public QObject {
    Q_OBJECT

private slots:
    void writesNumbers_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("minimumDigits");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << 1 << "0";
        QTest::newRow("padded") << qint64(7) << 2 << "07";
        QTest::newRow("longer than the padding") << qint64(1234) << 2 << "1234";
        // The minimum counts digits and not the sign: -5 with three digits becomes "-005".
        QTest::newRow("negative, padded after the sign") << qint64(-5) << 3 << "-005";
        QTest::newRow("the highest")
            << std::numeric_limits<qint64>::max() << 1 << "9223372036854775807";
        // The magnitude of this value does not fit in qint64, so a plain negation would overflow.
        QTest::newRow("the lowest")
            << std::numeric_limits<qint64>::min() << 1 << "-9223372036854775808";
    }
    void writesNumbers() {
        QFETCH(qint64, value);
        QFETCH(int, minimumDigits);
        ShortText text;
        text.appendNumber(value, minimumDigits);
        QTEST(text.toString(), "text");
    }

    void cutsOffAtItsCapacity() {
        ShortText text;
        text << u"ก";
        // One unit is already used, so only capacity - 1 of these fit. The last x, the exclamation
        // mark and the number are all dropped.
        text << QString(ShortText::capacity, u'x');
        text << QChar(u'!');
        text.appendNumber(42);
        QCOMPARE(text.view().size(), ShortText::capacity);
        QCOMPARE(text.view().first(2), QStringView(u"กx"));
        QCOMPARE(text.view().last(1), QStringView(u"x"));
    }

    void assignsOnlyAChangedText() {
        QString field = QString::fromUtf16(u"00:00:01");
        // Reserving gives the string a buffer of its own with room to spare, so the pointer taken
        // next stays valid for a text of equal length.
        field.reserve(16);
        const QChar* buffer = field.constData();

        QVERIFY(!assignIfChanged(field, u"00:00:01"));
        QVERIFY(assignIfChanged(field, u"00:00:02"));
        QCOMPARE(field, QStringLiteral("00:00:02"));
        // Nobody else held it: the same buffer took the new text.
        QCOMPARE(field.constData(), buffer);

        // The copy shares the buffer with field. The next assignment must not write into it, or
        // the copy would change too.
        const QString shown = field;
        QVERIFY(assignIfChanged(field, u"100:00:00"));
        QCOMPARE(field, QStringLiteral("100:00:00"));
        QCOMPARE(shown, QStringLiteral("00:00:02"));
    }
};

QTEST_GUILESS_MAIN(ShortTextTest)
#include "short_text_test.moc"
