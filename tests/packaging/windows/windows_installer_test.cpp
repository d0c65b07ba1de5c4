#include "support/drawn_window.h"
#include "support/reference_service.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
constexpr int runWait = 120000;
constexpr int startWait = 90000;
const QString appKey =
    QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmora");
// The app's start with the member's sign-in, and the mark of Startup apps that turns it off.
const QString runKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString approvalKey = QStringLiteral(
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run");
const QString turnedOff = QStringLiteral("030000000000000000000000");
const QString olderVersion = QStringLiteral("3.1.0.0");
const QString olderOnly = QStringLiteral("older-build-only.txt");

// Whether `done` comes true within `ms` of real time, however long each look at it takes.
template <typename Predicate> bool waitFor(Predicate done, int ms) {
    for (QDeadlineTimer deadline(ms); !deadline.hasExpired(); QTest::qWait(250))
        if (done())
            return true;
    return done();
}

// Every file under a folder, relative to it and sorted.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The installer scripts/build-windows makes (VELMORA_WINDOWS_INSTALLER), under Wine: a silent
// install per user over an older build, the app started from its Start-menu shortcut against the
// reference service, and uninstalls that leave nothing of the package and keep the member's own
// data unless asked. The slots run in order, each on what the one before left.
class WindowsInstallerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ReferenceService> m_service;
    QTemporaryDir m_work;
    QString m_installer;
    QString m_olderInstaller;
    QString m_dist;
    QString m_profile;

    QString installFolder() const {
        return m_profile + QStringLiteral("/AppData/Local/Programs/Velmora");
    }
    QString memberFolder() const { return m_profile + QStringLiteral("/AppData/Roaming/velmora"); }
    QString shortcut() const {
        return m_profile +
               QStringLiteral("/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Velmora.lnk");
    }

    static QProcessEnvironment wineEnvironment() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // No Linux desktop entries from the shortcut; the app, on its shipped graphics defaults,
        // logs to the test's output.
        environment.insert(QStringLiteral("WINEDLLOVERRIDES"),
                           environment.value(QStringLiteral("WINEDLLOVERRIDES")) +
                               QStringLiteral(";winemenubuilder.exe=d"));
        environment.insert(QStringLiteral("WINEQT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        return environment;
    }

    // Runs a program to its end; its exit code, or -1 when it did not end in time.
    static int run(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment = wineEnvironment(),
                   QByteArray* output = nullptr) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(runWait)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        const QByteArray printed = process.readAll();
        if (output)
            *output = printed;
        else if (process.exitCode() != 0)
            qWarning().noquote() << program << arguments.join(' ') << printed;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    static int wine(const QStringList& arguments) { return run(QStringLiteral("wine"), arguments); }

    // A value of the app's uninstall entry, or of another key; empty when there is none.
    static QString registryValue(const QString& name, const QString& key = appKey) {
        QByteArray output;
        if (run(QStringLiteral("wine"), {"reg", "query", key, "/v", name}, wineEnvironment(),
                &output) != 0)
            return {};
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            QList<QByteArray> words;
            for (const QByteArray& part : parts)
                if (!part.isEmpty())
                    words << part;
            if (words.size() >= 3 && words[0] == name.toUtf8())
                return QString::fromUtf8(line.trimmed().mid(line.trimmed().indexOf(words[2])));
        }
        return {};
    }
    static bool setRegistryValue(const QString& key, const QString& type, const QString& data) {
        return wine({"reg", "add", key, "/v", "Velmora", "/t", type, "/d", data, "/f"}) == 0;
    }
    // What the app's switch writes for the program in `folder` (Windows form).
    static QString startWithSignInOf(const QString& folder) {
        return QStringLiteral("\"%1\\velmora.exe\" --background").arg(folder);
    }

    static bool entryExists() {
        QByteArray output;
        return run(QStringLiteral("wine"), {"reg", "query", appKey}, wineEnvironment(), &output) ==
               0;
    }

    // The installed files other than the uninstaller the installer writes.
    QStringList installedFiles() const {
        QStringList files = filesUnder(installFolder());
        files.removeAll(QStringLiteral("uninstall.exe"));
        return files;
    }

    // The uninstaller copies itself away and returns at once: done when its folder is gone.
    void uninstall(const QStringList& options) {
        QVERIFY(QFileInfo::exists(installFolder() + QStringLiteral("/uninstall.exe")));
        QCOMPARE(registryValue("QuietUninstallString"),
                 QStringLiteral("\"%1\\uninstall.exe\" /S").arg(registryValue("InstallLocation")));
        QCOMPARE(
            wine(QStringList{registryValue("InstallLocation") + "\\uninstall.exe", "/S"} + options),
            0);
        QVERIFY(waitFor([this] { return !QFileInfo::exists(installFolder()); }, runWait));
        QVERIFY(!QFileInfo::exists(shortcut()));
        QVERIFY(!entryExists());
    }

    // The seeder runs from the installed folder's libraries without being installed there.
    int seeder(const QStringList& arguments) {
        QProcessEnvironment environment = wineEnvironment();
        environment.insert(QStringLiteral("WINEPATH"),
                           QDir::toNativeSeparators(registryValue("InstallLocation")));
        return run(QStringLiteral("wine"),
                   QStringList{qEnvironmentVariable("VELMORA_SESSION_SEEDER")} + arguments,
                   environment);
    }

private slots:
    void initTestCase() {
        m_dist = qEnvironmentVariable("VELMORA_WINDOWS_DIST");
        m_installer = qEnvironmentVariable("VELMORA_WINDOWS_INSTALLER");
        QVERIFY2(
            QFileInfo(m_dist + QStringLiteral("/velmora.exe")).isFile(),
            "VELMORA_WINDOWS_DIST names no folder with velmora.exe: run scripts/build-windows");
        QVERIFY2(QFileInfo(m_installer).isFile(),
                 "VELMORA_WINDOWS_INSTALLER names no installer: run scripts/build-windows");
        QVERIFY2(QFileInfo(qEnvironmentVariable("VELMORA_SESSION_SEEDER")).isFile(),
                 "VELMORA_SESSION_SEEDER names no session_seeder.exe");
        QVERIFY2(qEnvironmentVariableIsSet("WINEPREFIX"), "run this test inside scripts/with-wine");
        QDir users(qEnvironmentVariable("WINEPREFIX") + QStringLiteral("/drive_c/users"));
        for (const QString& user : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (user != u"Public")
                m_profile = users.filePath(user);
        QVERIFY2(!m_profile.isEmpty(), "the Wine prefix has no user profile");

        m_service = std::make_unique<ReferenceService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorText()));

        // An older build's installer: another version, and a file only it installs.
        const QString marker = m_work.filePath(olderOnly);
        QFile file(marker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("installed by the older build only\n");
        file.close();
        m_olderInstaller = m_work.filePath(QStringLiteral("velmora-3.1.0.0-setup.exe"));
        QCOMPARE(run(QStringLiteral("cmake"),
                     {"-DDIST_DIR=" + m_dist, "-DOUTFILE=" + m_olderInstaller,
                      "-DVERSION=" + olderVersion, "-DCOMPANY=Velmora",
                      "-DCOPYRIGHT=Copyright © 2026 Velmora", "-DEXTRA_FILE=" + marker,
                      "-DSOURCE_DIR=" VELMORA_SOURCE_DIR, "-P",
                      VELMORA_SOURCE_DIR "/cmake/windows_installer.cmake"},
                     QProcessEnvironment::systemEnvironment()),
                 0);
    }

    void cleanup() { QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("-k")}); }

    void theOlderBuildInstallsSilentlyForTheMemberAlone() {
        QCOMPARE(wine({m_olderInstaller, "/S"}), 0);
        QVERIFY(QFileInfo::exists(installFolder() + QStringLiteral("/velmora.exe")));
        QVERIFY(QFileInfo::exists(installFolder() + QStringLiteral("/") + olderOnly));
        QCOMPARE(registryValue("DisplayVersion"), olderVersion);
    }

    void theNewerBuildReplacesTheOlderInPlace() {
        // The member had the older build start with the sign-in, then turned that off in
        // Startup apps: the update keeps both.
        const QString older = registryValue("InstallLocation");
        QVERIFY(setRegistryValue(runKey, "REG_SZ", startWithSignInOf(older)));
        QVERIFY(setRegistryValue(approvalKey, "REG_BINARY", turnedOff));
        QCOMPARE(wine({m_installer, "/S"}), 0);
        // Exactly the deployed folder, byte for byte: nothing of the older build is left.
        QCOMPARE(installedFiles(), filesUnder(m_dist));
        for (const QString& file : filesUnder(m_dist))
            QVERIFY2(contentOf(installFolder() + "/" + file) == contentOf(m_dist + "/" + file),
                     qPrintable(file));
        QVERIFY(QFileInfo(shortcut()).isFile());

        const QString location = registryValue("InstallLocation");
        QVERIFY2(location.endsWith(QStringLiteral("\\AppData\\Local\\Programs\\Velmora")),
                 qPrintable(location));
        QCOMPARE(registryValue("DisplayName"), QString("Velmora"));
        QCOMPARE(registryValue("DisplayVersion"), QString("3.1.1.0"));
        QCOMPARE(registryValue("Publisher"), QString("Velmora"));
        QCOMPARE(registryValue("DisplayIcon"), location + QStringLiteral("\\velmora.exe,0"));
        QCOMPARE(registryValue("UninstallString"),
                 QStringLiteral("\"%1\\uninstall.exe\"").arg(location));
        bool sized = false;
        QVERIFY(registryValue("EstimatedSize").toUInt(&sized, 16) > 10000 && sized);
        QCOMPARE(registryValue("Velmora", runKey), startWithSignInOf(location));
        QCOMPARE(registryValue("Velmora", approvalKey), turnedOff);
    }

    // Signed in, with the member's own .env naming the reference service: the card shows and
    // the service holds the member's card session.
    void theShortcutStartsTheCard() {
        QVERIFY(QDir().mkpath(memberFolder()));
        QFile env(memberFolder() + QStringLiteral("/.env"));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write(m_service->dotEnv());
        env.close();
        QCOMPARE(
            seeder({"seed", m_service->issueToken(ReferenceService::somchaiDiscordId),
                    ReferenceService::somchaiDiscordId, ReferenceService::somchaiEosId, "somchai"}),
            0);
        // The close button ends the app rather than hiding it behind its tray icon: the start is
        // what this is about (windows_tray_test has the hiding).
        QCOMPARE(seeder({"preference", "window/hideOnClose", "false"}), 0);

        // `start` opens the shortcut as the shell does, and leaves the app running.
        QCOMPARE(wine({"start", "/unix", shortcut()}), 0);
        const auto sessionHeld = [this] {
            const Json state = m_service->state();
            for (const Json& session : state.at("sessions"))
                if (session.value("eos_id", "") == ReferenceService::somchaiEosId.toStdString())
                    return true;
            return false;
        };
        QVERIFY2(waitFor(sessionHeld, startWait),
                 "the service holds no card session of the member");
        QVERIFY(waitFor(
            [] {
                return showsADrawnWindow(QGuiApplication::primaryScreen()->grabWindow(0).toImage());
            },
            20000));
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral(VELMORA_ARTIFACTS_DIR "/windows-installed-card.png"));
        QCOMPARE(seeder({"close"}), 0);
        // The seeder finds no window to close once the app has closed it.
        QVERIFY(waitFor([this] { return seeder({"close"}) != 0; }, runWait));
    }

    // The start with the sign-in that named the removed copy goes with it.
    void uninstallingKeepsTheMembersOwnData() {
        QCOMPARE(registryValue("Velmora", runKey),
                 startWithSignInOf(registryValue("InstallLocation")));
        uninstall({});
        QCOMPARE(registryValue("Velmora", runKey), QString());
        QCOMPARE(registryValue("Velmora", approvalKey), QString());
        QVERIFY(QFileInfo::exists(memberFolder() + QStringLiteral("/.env")));
        QVERIFY(QFileInfo::exists(memberFolder() + QStringLiteral("/velmora.ini")));
        QVERIFY(tokenStored());
    }

    // One that names another copy, an unpacked folder, is that copy's and stays.
    void uninstallingWhenAskedRemovesTheMembersDataToo() {
        QCOMPARE(wine({m_installer, "/S"}), 0);
        const QString unpacked = startWithSignInOf("D:\\Velmora unpacked");
        QVERIFY(setRegistryValue(runKey, "REG_SZ", unpacked));
        uninstall({"/PURGE"});
        QCOMPARE(registryValue("Velmora", runKey), unpacked);
        QVERIFY(!QFileInfo::exists(memberFolder()));
        QVERIFY(!tokenStored());
    }

private:
    // Whether Wine's credential store holds the session token the seeder stored, under the
    // app's own name.
    static bool tokenStored() {
        QByteArray output;
        return run(QStringLiteral("wine"),
                   {"reg", "query",
                    "HKCU\\Software\\Wine\\Credential Manager\\Generic: velmora/SessionToken"},
                   wineEnvironment(), &output) == 0;
    }
};

QTEST_MAIN(WindowsInstallerTest)
#include "windows_installer_test.moc"
