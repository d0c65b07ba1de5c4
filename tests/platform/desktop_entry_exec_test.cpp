/*
 * Checks DesktopEntryExec as a pair of opposite conversions: valueOf() turns an argument list into
 * the text of an Exec key, and argumentsOf() splits such text again. The first table runs both
 * ways over the same rows, so what is written must read back unchanged. The second goes one way,
 * over text that valueOf() would not produce, and tells a readable value from a malformed one by
 * whether the optional holds a list.
 */
#include "platform/desktop_entry_exec.h"

#include <QTest>

// The Exec key's quoting, both ways. No raw strings: moc reads some of them wrongly and then finds
// no class here.
class DesktopEntryExecTest : public QObject {
    Q_OBJECT
private slots:
    void writtenAndReadBack_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringList{"/opt/velmora/velmora", "--background"}
                               << "/opt/velmora/velmora --background";
        QTest::newRow("spaces") << QStringList{"/home/somchai/My Apps/velmora", "--background"}
                                << "\"/home/somchai/My Apps/velmora\" --background";
        // Inside quotes '"', '`', '$' and '\' take a backslash, which the string value's own
        // rule doubles; a '%' is doubled wherever it stands.
        QTest::newRow("escaped inside quotes")
            << QStringList{"/tmp/a \"b\" `c` $d\\e/velmora", "--background"}
            << "\"/tmp/a \\\\\"b\\\\\" \\\\`c\\\\` \\\\$d\\\\\\\\e/velmora\" --background";
        // A percent sign is doubled but does not by itself call for quotes.
        QTest::newRow("percent, unquoted")
            << QStringList{"/opt/100%/velmora"} << "/opt/100%%/velmora";
        QTest::newRow("percent, quoted")
            << QStringList{"/opt/100 %/velmora"} << "\"/opt/100 %%/velmora\"";
        // The apostrophe and the parentheses force quotes around the argument, yet take no
        // backslash inside them.
        QTest::newRow("reserved without a space")
            << QStringList{"/opt/it's(mine)/velmora"} << "\"/opt/it's(mine)/velmora\"";
        // Both become a backslash and a letter, with a single backslash, so the value stays on one
        // line of the file.
        QTest::newRow("tab and newline")
            << QStringList{"/opt/a\tb\nc/velmora"} << "\"/opt/a\\tb\\nc/velmora\"";
        QTest::newRow("Thai") << QStringList{QString::fromUtf8("/home/สมชาย/velmora")}
                              << QString::fromUtf8("/home/สมชาย/velmora");
        // Without the pair of quotes the empty argument would vanish between spaces when read
        // back.
        QTest::newRow("empty argument") << QStringList{"/opt/velmora", ""} << "/opt/velmora \"\"";
    }
    void writtenAndReadBack() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, value);
        QCOMPARE(DesktopEntryExec::valueOf(arguments), value);
        // The reverse direction must restore the exact list, including the empty argument and the
        // doubled characters.
        QCOMPARE(DesktopEntryExec::argumentsOf(value), std::optional<QStringList>(arguments));
    }

    // Entries that others wrote.
    void readFromOthers_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<std::optional<QStringList>>("arguments");
        // The code disappears altogether; it does not leave an empty argument behind.
        QTest::newRow("field codes dropped")
            << "velmora %U --background" << std::optional<QStringList>({"velmora", "--background"});
        // The value reads sh -c "echo \"hi\"", with one backslash where valueOf() would write two;
        // both forms must give a plain quote.
        QTest::newRow("one backslash before a quote")
            << "sh -c \"echo \\\"hi\\\"\""
            << std::optional<QStringList>({"sh", "-c", "echo \"hi\""});
        QTest::newRow("runs of spaces") << "  velmora   --background "
                                        << std::optional<QStringList>({"velmora", "--background"});
        // Empty text is a valid value with no arguments, unlike the rows below, whose empty
        // optional means that the text cannot be read.
        QTest::newRow("empty") << "" << std::optional<QStringList>(QStringList{});
        QTest::newRow("open quote")
            << "\"/opt/velmora --background" << std::optional<QStringList>();
        QTest::newRow("lone escape at the end") << "velmora\\" << std::optional<QStringList>();
        QTest::newRow("lone percent at the end") << "velmora %" << std::optional<QStringList>();
    }
    void readFromOthers() {
        QFETCH(QString, value);
        QFETCH(std::optional<QStringList>, arguments);
        QCOMPARE(DesktopEntryExec::argumentsOf(value), arguments);
    }
};

QTEST_GUILESS_MAIN(DesktopEntryExecTest)
#include "desktop_entry_exec_test.moc"
