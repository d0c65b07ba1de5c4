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

    int exitCode() const { return m_exitCode; }
    QByteArray standardError() const { return m_standardError; }
    const HostLog& log() const { return m_log; }
    QString errorText() const { return m_errorText; }

private:
    QString m_program;
    QString m_tail;
    std::optional<int> m_showCommand;
    QStringList m_scenario{QStringLiteral("close")};
    QMap<QString, QString> m_environment;
    QTemporaryDir m_directory;
    std::wstring m_commandLine;
    int m_exitCode = -1;
    QByteArray m_standardError;
    HostLog m_log;
    QString m_errorText;
};
