#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

// One category per area, so that QT_LOGGING_RULES can turn an area's lines on or off
// ("velmora.socket.debug=false"); "velmora*" covers them all.
Q_DECLARE_LOGGING_CATEGORY(lcVelmora)       // velmora: lines of no area of their own
Q_DECLARE_LOGGING_CATEGORY(lcSession)       // velmora.session: the card session, the stored session
Q_DECLARE_LOGGING_CATEGORY(lcSignIn)        // velmora.signin: the Discord sign-in
Q_DECLARE_LOGGING_CATEGORY(lcHttp)          // velmora.http: the card API's calls
Q_DECLARE_LOGGING_CATEGORY(lcSocket)        // velmora.socket: the realtime link
Q_DECLARE_LOGGING_CATEGORY(lcView)          // velmora.view: the screens and their view models
Q_DECLARE_LOGGING_CATEGORY(lcKeychain)      // velmora.keychain: the system's credential store
Q_DECLARE_LOGGING_CATEGORY(lcBackground)    // velmora.background: the background session
Q_DECLARE_LOGGING_CATEGORY(lcEngine)        // velmora.engine: the UI engine and its plug-ins
Q_DECLARE_LOGGING_CATEGORY(lcStartup)       // velmora.startup: the module entry and its steps
Q_DECLARE_LOGGING_CATEGORY(lcShell)         // velmora.shell: the root view and its close sequence
Q_DECLARE_LOGGING_CATEGORY(lcNotifications) // velmora.notifications: desktop notifications

// One line per event: qCDebug(lcArea).noquote() << line for the debug log of an area (a line of
// a category that is off is not even built), qCWarning for a failure the app goes on after, as
// it should, but which nobody would see otherwise, and Log::console for standard output.
namespace Log {
void console(const QString& line);

// The switch of a program's start: a shipped build writes no debug lines unless its command line
// has `--debug-log` or VELMORA_DEBUG_LOG is 1; QT_LOGGING_RULES still overrides both, and a
// development build writes them all. Warnings and errors stay on.
void applyDefaultRules(const QStringList& arguments);
} // namespace Log

// Collects every line of the velmora categories written while it exists, so tests can assert on
// them: their debug lines are built while a capture exists even where the rules turn them off,
// and reach the output only where the rules let them.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& debugLines() const { return m_debug; }
    const QStringList& warningLines() const { return m_warnings; }
    const QStringList& consoleLines() const { return m_console; }
    // Lines of every sink that start with `prefix`.
    QStringList linesStartingWith(const QString& prefix) const;

private:
    friend struct LogCaptureHook;
    friend void Log::console(const QString&);

    QStringList m_debug;
    QStringList m_warnings;
    QStringList m_console;
    LogCapture* m_previous;
};
