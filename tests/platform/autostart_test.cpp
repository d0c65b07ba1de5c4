/*
 * Drives Autostart against real files in a temporary configuration directory and checks both the
 * text on disk and what isEnabled() makes of it. init() points XDG_CONFIG_HOME at a new directory
 * before a test builds its Autostart, and entryPath() names the desktop entry that enable() is
 * expected to write there. The cases go through writing and removing, entries already in place,
 * and file system obstacles, where a StoreError has to name the path concerned and the reported
 * state has to match what is still on disk.
 */
#include "platform/autostart.h"
#include "platform/failure.h"
#include "support/file_permissions_enforced.h"
#include "support/file_tree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// Names the desktop file as well as its icon, so entryFor() and entryPath() have to share it for a
// test to look at the entry Autostart wrote.
const QString appId = QStringLiteral("example.velmora.Velmora");

// Varies the program path alone; the name, the id and the single argument stay fixed, which is why
// the expected texts below can spell them out.
AutostartEntry entryFor(const QString& program) {
    return {QStringLiteral("Velmora"), appId, program, {QStringLiteral("--background")}};
}

// An entry that cannot be opened reads as empty, so its absence shows up as a failed text
// comparison in the caller.
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A desktop entry in the autostart folder with this [Desktop Entry] body.
QByteArray entryWith(const QByteArray& keys) {
    // The keys follow straight after the Name line, so a caller ends its own lines with a newline,
    // and an empty argument gives an entry with no Exec.
    return "[Desktop Entry]\nType=Application\nName=Velmora\n" + keys;
}
} // namespace

// The XDG autostart entry under $XDG_CONFIG_HOME/autostart, which each test gets afresh.
class AutostartTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;

    // Not created by init(): a test that calls enable() straight away also relies on it to make
    // this folder.
    QString folder() const { return m_config->filePath("autostart"); }
    QString entryPath() const { return m_config->filePath("autostart/" + appId + ".desktop"); }

private slots:
    void init() {
        // Assigning the new directory deletes the one from the test or data row before, so no
        // entry carries over.
        m_config = std::make_unique<QTemporaryDir>();
        QVERIFY(qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8()));
    }

    void anEntryIsWrittenReadBackAndRemoved_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("exec");
        QTest::newRow("plain") << "/opt/velmora/velmora"
                               << QByteArray("Exec=/opt/velmora/velmora --background");
        QTest::newRow("a path with spaces")
            << "/home/somchai/My Apps/Velmora/velmora"
            << QByteArray("Exec=\"/home/somchai/My Apps/Velmora/velmora\" --background");
        // Two layers of escaping meet here. In the file itself a quote reads \\" and the dollar
        // reads \\$, because the quoting puts one backslash before the character and the string
        // value doubles that backslash; 100% becomes 100%%. The literal below doubles the
        // backslashes once more for C++.
        QTest::newRow("a path with quotes, a dollar and a percent")
            << "/home/somchai/\"Velmora\" $HOME 100%/velmora"
            << QByteArray("Exec=\"/home/somchai/\\\\\"Velmora\\\\\" \\\\$HOME 100%%/velmora\" "
                          "--background");
    }
    void anEntryIsWrittenReadBackAndRemoved() {
        QFETCH(QString, program);
        QFETCH(QByteArray, exec);
        Autostart autostart(entryFor(program));
        QVERIFY(!autostart.isEnabled());

        autostart.enable();
        const QByteArray text = read(entryPath());
        // Compares the whole file, so a key added, dropped or moved in the written entry has to be
        // changed here too.
        QCOMPARE(text, "[Desktop Entry]\nType=Application\nName=Velmora\n" + exec + "\nIcon=" +
                           appId.toUtf8() + "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
        // Needs desktop-file-validate on the PATH; if it cannot start, waitForFinished() returns
        // false and the error string is shown. With the channels merged, a mere warning fails the
        // test as well, since the output must be empty even when the exit code is 0.
        QProcess validator;
        validator.setProcessChannelMode(QProcess::MergedChannels);
        validator.start(QStringLiteral("desktop-file-validate"), {entryPath()});
        QVERIFY2(validator.waitForFinished(), qPrintable(validator.errorString()));
        const QByteArray said = validator.readAll();
        QVERIFY2(validator.exitCode() == 0 && said.isEmpty(), said.constData());
        QVERIFY(autostart.isEnabled());

        autostart.disable();
        QVERIFY(!QFile::exists(entryPath()));
        QVERIFY(!autostart.isEnabled());
        // Nothing to remove is no failure.
        autostart.disable();
    }

    void whatCountsAsOnAndTurningItOnOverIt_data() {
        QTest::addColumn<QByteArray>("found");
        QTest::addColumn<bool>("on");
        // The path differs from the program the test passes, yet this counts as on, while
        // velmora-session below does not: the program's file name decides, not its folder.
        QTest::newRow("another install path")
            << entryWith("Exec=/opt/old/velmora --background\n") << true;
        QTest::newRow("another install path, quoted")
            << entryWith("Exec=\"/home/somchai/Old Place/velmora\" --background\n") << true;
        QTest::newRow("on the PATH") << entryWith("Exec=velmora\n") << true;
        QTest::newRow("another program")
            << entryWith("Exec=/usr/bin/velmora-session start\n") << false;
        QTest::newRow("hidden") << entryWith("Exec=/opt/old/velmora\nHidden=true\n") << false;
        QTest::newRow("turned off in GNOME")
            << entryWith("Exec=/opt/old/velmora\nX-GNOME-Autostart-enabled=false\n") << false;
        QTest::newRow("no Exec") << entryWith("") << false;
        // The second group header comes before the Exec line, so the key belongs to that action
        // and the main group has none.
        QTest::newRow("Exec of another group")
            << entryWith("[Desktop Action open]\nExec=/opt/old/velmora\n") << false;
        // The opening quote is never closed, so the value cannot be split into arguments.
        QTest::newRow("an Exec that is no command line")
            << entryWith("Exec=\"/opt/old/velmora\n") << false;
    }
    void whatCountsAsOnAndTurningItOnOverIt() {
        QFETCH(QByteArray, found);
        QFETCH(bool, on);
        QVERIFY(writeFile(entryPath(), found));
        // Nothing is created at this path, so isEnabled() cannot depend on the program existing.
        // The space in it makes the rewritten Exec need quotes.
        const QString program = m_config->filePath("new place/velmora");
        Autostart autostart(entryFor(program));
        QCOMPARE(autostart.isEnabled(), on);

        autostart.enable();
        QVERIFY(autostart.isEnabled());
        const QByteArray text = read(entryPath());
        // The newlines on both sides pin the complete Exec line, so a leftover argument or prefix
        // would not match.
        QVERIFY2(text.contains("\nExec=\"" + program.toUtf8() + "\" --background\n"),
                 text.constData());
        // Turning it on must replace what was found rather than add to it: a Hidden=true left
        // behind would keep the entry off.
        QVERIFY(!text.contains("Hidden"));
        QVERIFY(!text.contains("/opt/old"));
    }

    // Root passes by a folder's mode, so the read-only row takes that away from the test while it
    // runs; a file where a folder should be stops root too.
    void aFolderThatCannotBeWrittenIsReported_data() {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("named");
        QTest::newRow("a read-only folder") << "read-only"
                                            << "/autostart/" + appId + ".desktop";
        // Here the folder itself cannot be made, so the message is expected to name the folder; in
        // the other two rows it names the entry inside it.
        QTest::newRow("a file where the folder should be") << "file" << QString("/autostart");
        QTest::newRow("a folder where the entry should be") << "folder"
                                                            << "/autostart/" + appId + ".desktop";
    }
    void aFolderThatCannotBeWrittenIsReported() {
        QFETCH(QString, trouble);
        QFETCH(QString, named);
        if (trouble == u"file")
            QVERIFY(writeFile(folder(), "not a folder"));
        else
            QVERIFY(QDir().mkpath(trouble == u"folder" ? entryPath() : folder()));
        // Declared outside the if so that it lives until the test returns and still holds while
        // enable() runs.
        std::unique_ptr<FilePermissionsEnforced> enforced;
        if (trouble == u"read-only") {
            QVERIFY(
                QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            enforced = std::make_unique<FilePermissionsEnforced>();
            QVERIFY(enforced->isInForce());
        }
        Autostart autostart(entryFor(QStringLiteral("/opt/velmora/velmora")));
        QVERIFY(!autostart.isEnabled());
        try {
            // Anything other than a StoreError is not caught here and fails the test too.
            autostart.enable();
            QFAIL("turning it on did not fail");
        } catch (const StoreError& failure) {
            QVERIFY2(failure.message().contains(m_config->path() + named),
                     qPrintable(failure.message()));
        }
        // A failed attempt must leave the state off, also where a directory stands in the entry's
        // place.
        QVERIFY(!autostart.isEnabled());
    }

    void anEntryThatCannotBeRemovedIsReported() {
        Autostart autostart(entryFor(QStringLiteral("/opt/velmora/velmora")));
        autostart.enable();
        // Deleting a file takes write permission on its folder, not on the file, so the folder is
        // what gets locked, and only after enable() has written into it.
        QVERIFY(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Gives the write permission back on every way out, including a failed check, so that the
        // temporary directory can be deleted with the entry in it. Being declared before the
        // enforcement object, it runs after that one is gone.
        const auto writable = qScopeGuard([this] {
            QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner);
        });
        FilePermissionsEnforced enforced;
        QVERIFY(enforced.isInForce());
        try {
            autostart.disable();
            QFAIL("turning it off did not fail");
        } catch (const StoreError& failure) {
            QVERIFY2(
                failure.message().startsWith("Cannot remove the autostart entry " + entryPath()),
                qPrintable(failure.message()));
        }
        // The entry is still on disk, so the state must go on saying so after the failed removal.
        QVERIFY(autostart.isEnabled());
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(AutostartTest)
#include "autostart_test.moc"
