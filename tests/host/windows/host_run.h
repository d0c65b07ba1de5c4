#pragma once

#include "host_log.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <string>

// One start of the test host, in a working directory of its own, with the stand-in engine's
// log beside it: the exact command line after the program path, the show command the starting
// process asks for, the stand-in's scenario and settings.
class HostRun {
public:
    explicit HostRun(const QString& program);

    HostRun& commandLineTail(const QString& tail);
    HostRun& showCommand(int command);
    // Runs once the host is visible; "close" when not given, so that every run ends.
    HostRun& scenario(const QStringList& steps);
    HostRun& environment(const QString& name, const QString& value);

    // Starts the host and waits for it to end; false, with errorText, when it did not start or
    // did not end in time.
    bool run();

    int exitCode() const { return _exitCode; }
    QByteArray standardError() const { return _standardError; }
    const HostLog& log() const { return _log; }
    QString errorText() const { return _errorText; }

private:
    QString _program;
    QString _tail;
    std::optional<int> _showCommand;
    QStringList _scenario{QStringLiteral("close")};
    QMap<QString, QString> _environment;
    QTemporaryDir _directory;
    std::wstring _commandLine;
    int _exitCode = -1;
    QByteArray _standardError;
    HostLog _log;
    QString _errorText;
};
