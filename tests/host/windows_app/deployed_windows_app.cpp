/*
 * Copies a deployed app folder into a temporary directory and drives its programs through Wine. A
 * successful prepare() has to come first, since the other programs' paths point into the copy it
 * makes. Every program goes through start(); run() adds the wait and the exit code, and the
 * seeder's helpers turn that code and the captured output into a bool or a text. The member's .env
 * lies in the Wine prefix, not in the temporary directory, so it outlives this object.
 */
#include "deployed_windows_app.h"

#include "support/file_tree.h"
#include "support/reference_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

QString DeployedWindowsApp::prepare(const ReferenceService& service) {
    const QString dist = qEnvironmentVariable("VELMORA_WINDOWS_DIST");
    const QString seeder = qEnvironmentVariable("VELMORA_SESSION_SEEDER");
    if (!QFileInfo(dist + QStringLiteral("/velmora.exe")).isFile())
        return QStringLiteral(
            "VELMORA_WINDOWS_DIST names no folder with velmora.exe: run scripts/build-windows");
    if (!QFileInfo(seeder).isFile())
        return QStringLiteral("VELMORA_SESSION_SEEDER names no session_seeder.exe");
    if (!qEnvironmentVariableIsSet("WINEPREFIX"))
        return QStringLiteral("run this test inside scripts/with-wine");
    if (memberDotEnv().isEmpty())
        return QStringLiteral("the Wine prefix has no user profile");
    // QFile::copy never overwrites, so a second prepare() on the same object fails here.
    if (!copyFileTree(dist, folder()) ||
        !QFile::copy(seeder, folder() + QStringLiteral("/session_seeder.exe")))
        return QStringLiteral("cannot copy the deployed folder to ") + folder();
    // Opening creates the file but no directories: data/app_assets must have come with the copied
    // tree.
    QFile env(folder() + QStringLiteral("/data/app_assets/.env"));
    if (!env.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        env.write(service.dotEnv()) != service.dotEnv().size())
        return QStringLiteral("cannot write ") + env.fileName();
    return {};
}

QString DeployedWindowsApp::folder() const {
    return m_work.filePath(QStringLiteral("velmora-windows-x64"));
}

QString DeployedWindowsApp::app() const {
    return folder() + QStringLiteral("/velmora.exe");
}

QString DeployedWindowsApp::memberDotEnv() {
    QDir users(qEnvironmentVariable("WINEPREFIX") + QStringLiteral("/drive_c/users"));
    // The first profile other than Public wins: with "Public" and "tester" the path runs through
    // users/tester. The .env itself need not exist yet.
    for (const QString& user : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (user != u"Public")
            return users.filePath(user + QStringLiteral("/AppData/Roaming/velmora/.env"));
    return {};
}

std::unique_ptr<QProcess> DeployedWindowsApp::start(const QStringList& arguments,
                                                    QProcess::ProcessChannelMode channels,
                                                    const Variables& variables) const {
    auto process = std::make_unique<QProcess>();
    // Wine hands QT_ variables to Windows programs only when they come WINE-prefixed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEQT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    // Inserted last, so a caller's value replaces an inherited one of the same name.
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(channels);
    process->setWorkingDirectory(m_work.path());
    process->start(QStringLiteral("wine"), arguments);
    // Destroying a QProcess kills what it still runs, so the caller must keep the pointer as long
    // as it needs the program.
    return process;
}

int DeployedWindowsApp::run(const QStringList& arguments, QByteArray* output) const {
    const auto process = start(arguments, QProcess::MergedChannels);
    // Also false when wine could not start; either way the result is -1 and output stays
    // untouched.
    if (!process->waitForFinished(exitWait)) {
        process->kill();
        process->waitForFinished();
        return -1;
    }
    if (output)
        *output = process->readAll();
    // After a crash exitCode() means nothing, so that counts as -1 too.
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
}

int DeployedWindowsApp::seeder(const QStringList& arguments, QByteArray* output) const {
    return run(QStringList{folder() + QStringLiteral("/session_seeder.exe")} + arguments, output);
}

QString DeployedWindowsApp::preference(const QString& key) const {
    QByteArray output;
    if (seeder({QStringLiteral("preference"), key}, &output) != 0)
        return QStringLiteral("(unreadable)");
    // Drops the newline the seeder prints, "software\n" becoming "software", along with any outer
    // spaces of the value itself.
    return QString::fromUtf8(output).trimmed();
}

bool DeployedWindowsApp::setPreference(const QString& key, const QString& value) const {
    return seeder({QStringLiteral("preference"), key, value}) == 0;
}

bool DeployedWindowsApp::seedSomchai(ReferenceService& service) const {
    // The seeder reads these by position: token, Discord ID, EOS ID, player name.
    return seeder({QStringLiteral("seed"), service.issueToken(ReferenceService::somchaiDiscordId),
                   ReferenceService::somchaiDiscordId, ReferenceService::somchaiEosId,
                   QStringLiteral("somchai")}) == 0;
}

QString DeployedWindowsApp::window() const {
    QByteArray output;
    // A seeder that timed out or crashed gives the same empty text as an app without a window.
    if (seeder({QStringLiteral("window")}, &output) != 0)
        return {};
    return QString::fromUtf8(output).trimmed();
}
