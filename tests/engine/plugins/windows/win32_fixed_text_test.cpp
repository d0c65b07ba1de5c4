#include "engine/plugins/tray/win32_fixed_text.h"

#include <QTest>

#include <vector>

// The shell's fixed text fields, filled without cutting a character in two.
class Win32FixedTextTest : public QObject {
    Q_OBJECT
private slots:
    void cutsAtWholeCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QString>("copied");
        QTest::newRow("empty") << QString() << 4 << QString();
        QTest::newRow("fits") << QStringLiteral("abc") << 4 << QStringLiteral("abc");
        QTest::newRow("one unit too long") << QStringLiteral("abcd") << 4 << QStringLiteral("abc");
        QTest::newRow("pair fits") << QStringLiteral("a😀") << 4 << QStringLiteral("a😀");
        QTest::newRow("pair would be split") << QStringLiteral("ab😀") << 4 << QStringLiteral("ab");
        QTest::newRow("pair at the cut, more after")
            << QStringLiteral("ab😀cd") << 4 << QStringLiteral("ab");
        QTest::newRow("Thai marks stay with their consonant")
            << QStringLiteral("กพ้อ") << 3 << QStringLiteral("ก");
        QTest::newRow("Thai cut between syllables")
            << QStringLiteral("พ้อย") << 4 << QStringLiteral("พ้อ");
        QTest::newRow("only a pair, no room") << QStringLiteral("😀") << 2 << QString();
    }
    void cutsAtWholeCharacters() {
        QFETCH(QString, text);
        QFETCH(int, capacity);
        QFETCH(QString, copied);
        // Room after the field, so that writing past it shows.
        std::vector<wchar_t> field(capacity + 4, L'#');
        copyToFixedText(text, field.data(), capacity);
        QCOMPARE(QString::fromWCharArray(field.data()), copied);
        QCOMPARE(field[capacity], L'#');
    }

    void fillsAnArrayField() {
        wchar_t field[8];
        copyToFixedText(QStringLiteral("ออนไลน์ · 12,506 พ้อย"), field);
        QCOMPARE(QString::fromWCharArray(field), QStringLiteral("ออนไลน์"));
    }
};

QTEST_GUILESS_MAIN(Win32FixedTextTest)
#include "win32_fixed_text_test.moc"
