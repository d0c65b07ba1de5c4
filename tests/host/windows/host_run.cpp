/*
 * Runs one program with a controlled environment, command line and show command, then collects
 * what it left behind. The setters store their values and return the object for chaining; run()
 * applies them, waits for the process to end, and then reads standard error, the log and the exit
 * code. After a failed run errorText() tells why, and the exit code is not updated.
 */
#include "host_run.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <windows.h>

namespace {
// In milliseconds, so 30 seconds for the program to end once it has started.
constexpr int endWait = 30000;
} // namespace

HostRun::HostRun(const QString& program)
    : m_program(program) {
}

HostRun& HostRun::commandLineTail(const QString& tail) {
    m_tail = tail;
    return *this;
}

HostRun& HostRun::showCommand(int command) {
    m_showCommand = command;
    return *this;
}

HostRun& HostRun::scenario(const QStringList& steps) {
    m_scenario = steps;
    return *this;
}

HostRun& HostRun::environment(const QString& name, const QString& value) {
    m_environment.insert(name, value);
    return *this;
}

bool HostRun::run() {
    const QString logPath = m_directory.filePath(QStringLiteral("stand_in.log"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMORA_STAND_IN_LOG"), QDir::toNativeSeparators(logPath));
    // The steps {"resize 800 600", "close"} arrive as "resize 800 600;close".
    environment.insert(QStringLiteral("VELMORA_STAND_IN_SCENARIO"),
                       m_scenario.join(QLatin1Char(';')));
    // Inserted last, so a variable set through environment() replaces an inherited one or one of
    // the two above.
    for (auto variable = m_environment.cbegin(); variable != m_environment.cend(); ++variable)
        environment.insert(variable.key(), variable.value());

    // The whole command line, UTF-16 as it is (an unpaired surrogate included): QProcess would
    // quote and join arguments its own way.
    QString commandLine = QLatin1Char('"') + QDir::toNativeSeparators(m_program) + QLatin1Char('"');
    if (!m_tail.isEmpty())
        commandLine += QLatin1Char(' ') + m_tail;
    // Kept in a member because the modifier below hands out a pointer to this buffer, which must
    // stay valid and writable while the process is created.
    m_commandLine = commandLine.toStdWString();

    QProcess process;
    process.setProgram(m_program);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_directory.path());
    process.setCreateProcessArgumentsModifier([this](QProcess::CreateProcessArguments* arguments) {
        arguments->arguments = m_commandLine.data();
        if (m_showCommand) {
            // Or-ed in, so that the flags QProcess has already set, such as those for its
            // redirected streams, stay. Without this flag Windows ignores wShowWindow.
            arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
            arguments->startupInfo->wShowWindow = static_cast<WORD>(*m_showCommand);
        }
    });
    process.start();
    if (!process.waitForStarted()) {
        m_errorText = QStringLiteral("The test host did not start: ") + process.errorString();
        return false;
    }
    const bool ended = process.waitForFinished(endWait);
    if (!ended)
        process.kill();
    // After a kill this waits until the process is really gone, so that the log read below is no
    // longer being written.
    process.waitForFinished();
    m_standardError = process.readAllStandardError();
    m_log = HostLog::read(logPath);
    if (!ended || process.exitStatus() != QProcess::NormalExit) {
        m_errorText = QStringLiteral("The test host did not end in time or crashed. Its log:\n") +
                      m_log.text();
        return false;
    }
    m_exitCode = process.exitCode();
    return true;
}
