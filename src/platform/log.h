#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

Q_DECLARE_LOGGING_CATEGORY(lcVelmora)

// One line per event, to the debug log or to the console (standard output).
namespace Log {
void debug(const QString& line);
void console(const QString& line);
} // namespace Log

// Collects every line written while it exists, so tests can assert on them.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& debugLines() const { return _debug; }
    const QStringList& consoleLines() const { return _console; }
    // Lines of both sinks that start with `prefix`.
    QStringList linesStartingWith(const QString& prefix) const;

private:
    friend void Log::debug(const QString&);
    friend void Log::console(const QString&);

    QStringList _debug;
    QStringList _console;
    LogCapture* _previous;
};
