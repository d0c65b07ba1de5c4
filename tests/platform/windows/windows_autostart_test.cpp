/*
 * Checks Autostart against the per-user registry, where direct registry calls put entries in place
 * or read them back, so the app's code is not its own witness. Both values sit under the name
 * "Velmora" in HKEY_CURRENT_USER, state that all test functions share, so init clears it before
 * each data row and cleanupTestCase after the last. One test goes from nothing through enable and
 * disable; the other starts with a value already there, with or without an approval mark, and
 * enables over it.
 */
#include "platform/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <windows.h>

#include <optional>
#include <vector>

namespace {
const wchar_t* const runKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t* const approvalKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// Only the program path varies; the fixed argument is what the expected values show after the
// closing quote.
AutostartEntry entryFor(const QString& program) {
    return {QStringLiteral("Velmora"),
            QStringLiteral("example.velmora.Velmora"),
            program,
            {QStringLiteral("--background")}};
}

// The Run value "Velmora", read through the Windows API.
std::optional<QString> runValue() {
    wchar_t data[1024]{};
    // Counted in bytes, not characters. It goes in as the room in the buffer, and a longer value
    // fails the call rather than being cut short.
    DWORD bytes = sizeof(data);
    // A value that is not REG_SZ fails here as well, so nullopt means there is no plain string
    // that fits, not strictly that nothing is there.
    if (RegGetValueW(HKEY_CURRENT_USER, runKey, L"Velmora", RRF_RT_REG_SZ, nullptr, data, &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // RegGetValueW ends the string with a null even when it was stored without one, so no length
    // is passed.
    return QString::fromWCharArray(data);
}

bool setRunValue(const QString& data) {
    // The size is in bytes and includes the ending null: C:\Old\VELMORA.EXE has 18 characters and
    // is written as (18 + 1) * 2 = 38 bytes.
    return RegSetKeyValueW(HKEY_CURRENT_USER, runKey, L"Velmora", REG_SZ, data.utf16(),
                           DWORD((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Startup apps' mark: the first byte, then the eight of the time it was set.
bool setApprovalMark(BYTE first) {
    // Three zero bytes separate the first byte from the time: 1 + 3 + 8 = 12. The time is the same
    // in every mark, so only the first byte tells one from another.
    const BYTE mark[12]{first, 0, 0, 0, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x01};
    return RegSetKeyValueW(HKEY_CURRENT_USER, approvalKey, L"Velmora", REG_BINARY, mark,
                           sizeof(mark)) == ERROR_SUCCESS;
}

// Counts a binary mark whatever its first byte, so false after enable() shows that none was left,
// not even one that says on.
bool hasApprovalMark() {
    BYTE mark[64];
    DWORD bytes = sizeof(mark);
    return RegGetValueW(HKEY_CURRENT_USER, approvalKey, L"Velmora", RRF_RT_REG_BINARY, nullptr,
                        mark, &bytes) == ERROR_SUCCESS;
}

// The results are ignored because deleting a value that is not there fails, which is the usual
// case on a fresh start.
void clear() {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, runKey, L"Velmora");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, approvalKey, L"Velmora");
}
} // namespace

// The member's Run key in a Wine prefix, read and written through the Windows API beside the
// app's own code. Wine never starts what the key names, so the value is what is tested.
class WindowsAutostartTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every data row too, so a row that failed halfway leaves nothing for
    // the next.
    void init() { clear(); }
    void cleanupTestCase() { clear(); }

    void theRunValueIsWrittenReadBackAndRemoved_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("data");
        QTest::newRow("a path with spaces")
            << "C:/Users/somchai/AppData/Local/Programs/Velmora Test/velmora.exe"
            << "\"C:\\Users\\somchai\\AppData\\Local\\Programs\\Velmora Test\\velmora.exe\" "
               "--background";
        // applicationFilePath() uses forward slashes, hence the conversion in the expected value.
        // It needs the application object, which the test's main creates before any data function
        // runs.
        QTest::newRow("the running program")
            << QCoreApplication::applicationFilePath()
            << "\"" + QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) +
                   "\" --background";
    }
    void theRunValueIsWrittenReadBackAndRemoved() {
        QFETCH(QString, program);
        QFETCH(QString, data);
        Autostart autostart(entryFor(program));
        QVERIFY(!autostart.isEnabled());

        autostart.enable();
        QCOMPARE(runValue(), std::optional<QString>(data));
        QVERIFY(autostart.isEnabled());

        autostart.disable();
        QCOMPARE(runValue(), std::nullopt);
        QVERIFY(!autostart.isEnabled());
        // Nothing to remove is no failure.
        autostart.disable();
    }

    void whatCountsAsOnAndTurningItOnOverIt_data() {
        QTest::addColumn<QString>("found");
        // The first byte of a Startup apps mark, 0 for none.
        QTest::addColumn<int>("mark");
        QTest::addColumn<bool>("on");
        // Together the first three rows show that the program's file name decides, in any case and
        // any folder, and that a value merely named "Velmora" is not enough.
        QTest::newRow("another install path")
            << "\"D:\\Old Place\\Velmora\\velmora.exe\" --background" << 0 << true;
        QTest::newRow("another install path, unquoted, other case")
            << "C:\\Old\\VELMORA.EXE" << 0 << true;
        QTest::newRow("another program")
            << "\"C:\\Windows\\notepad.exe\" --background" << 0 << false;
        QTest::newRow("turned off in Startup apps")
            << "\"D:\\Old Place\\Velmora\\velmora.exe\" --background" << 3 << false;
        QTest::newRow("turned on again in Startup apps")
            << "\"D:\\Old Place\\Velmora\\velmora.exe\" --background" << 2 << true;
    }
    // Whatever was found, even an entry that already counts as on, enable() must replace it with
    // this program's own path and drop the mark.
    void whatCountsAsOnAndTurningItOnOverIt() {
        QFETCH(QString, found);
        QFETCH(int, mark);
        QFETCH(bool, on);
        QVERIFY(setRunValue(found));
        if (mark)
            QVERIFY(setApprovalMark(BYTE(mark)));
        const QString program = QStringLiteral("C:/Program Files/Velmora/velmora.exe");
        Autostart autostart(entryFor(program));
        QCOMPARE(autostart.isEnabled(), on);

        autostart.enable();
        QCOMPARE(runValue(), std::optional<QString>(
                                 "\"C:\\Program Files\\Velmora\\velmora.exe\" --background"));
        QVERIFY(!hasApprovalMark());
        QVERIFY(autostart.isEnabled());

        autostart.disable();
        QCOMPARE(runValue(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(WindowsAutostartTest)
#include "windows_autostart_test.moc"
