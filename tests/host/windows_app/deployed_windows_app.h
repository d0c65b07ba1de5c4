#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class ReferenceService;

// The deployed Windows folder (VELMORA_WINDOWS_DIST) copied for one test, with the session seeder
// (VELMORA_SESSION_SEEDER) beside the app and the shipped .env naming a reference service, and
// its programs run under Wine. scripts/with-wine provides Wine and the display.
class DeployedWindowsApp {
public:
    // Environment variables for a Windows program, on top of the test's own.
    using Variables = QList<std::pair<QString, QString>>;

    // How long a program run to its end may take.
    static constexpr int exitWait = 30000;

    // Copies the folder for `service`; empty when it is ready, else why not.
    QString prepare(const ReferenceService& service);

    // The folder's velmora.exe.
    QString app() const;
    // %APPDATA%\velmora\.env of the prefix's user; empty without a user profile.
    static QString memberDotEnv();

    // `wine` with the arguments, started; the app's log lines go to the test's output rather
    // than to a debugger.
    std::unique_ptr<QProcess> start(const QStringList& arguments,
                                    QProcess::ProcessChannelMode channels,
                                    const Variables& variables = {}) const;
    // Runs a Windows program to its end; the exit code, or -1 when it did not end in time.
    int run(const QStringList& arguments, QByteArray* output = nullptr) const;
    // Runs the seeder with the arguments; its exit code, or -1.
    int seeder(const QStringList& arguments, QByteArray* output = nullptr) const;

    // A preference's value, or "(unreadable)".
    QString preference(const QString& key) const;
    bool setPreference(const QString& key, const QString& value) const;
    // Signs the demo member Somchai in with a fresh token of `service`.
    bool seedSomchai(ReferenceService& service) const;
    // The seeder's line about the app's window, or an empty one without a window.
    QString window() const;
    // The copied folder.
    QString folder() const;

private:
    QTemporaryDir m_work;
};
