#include "host_run.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <windows.h>

namespace {
constexpr int endWait = 30000;
} // namespace

HostRun::HostRun(const QString& program)
    : _program(program) {
}

HostRun& HostRun::commandLineTail(const QString& tail) {
    _tail = tail;
    return *this;
}

HostRun& HostRun::showCommand(int command) {
    _showCommand = command;
    return *this;
}

HostRun& HostRun::scenario(const QStringList& steps) {
    _scenario = steps;
    return *this;
}

HostRun& HostRun::environment(const QString& name, const QString& value) {
    _environment.insert(name, value);
    return *this;
}

bool HostRun::run() {
    const QString logPath = _directory.filePath(QStringLiteral("stand_in.log"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMORA_STAND_IN_LOG"), QDir::toNativeSeparators(logPath));
    environment.insert(QStringLiteral("VELMORA_STAND_IN_SCENARIO"),
                       _scenario.join(QLatin1Char(';')));
    for (auto variable = _environment.cbegin(); variable != _environment.cend(); ++variable)
        environment.insert(variable.key(), variable.value());

    // The whole command line, UTF-16 as it is (an unpaired surrogate included): QProcess would
    // quote and join arguments its own way.
    QString commandLine = QLatin1Char('"') + QDir::toNativeSeparators(_program) + QLatin1Char('"');
    if (!_tail.isEmpty())
        commandLine += QLatin1Char(' ') + _tail;
    _commandLine = commandLine.toStdWString();

    QProcess process;
    process.setProgram(_program);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(_directory.path());
    process.setCreateProcessArgumentsModifier([this](QProcess::CreateProcessArguments* arguments) {
        arguments->arguments = _commandLine.data();
        if (_showCommand) {
            arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
            arguments->startupInfo->wShowWindow = static_cast<WORD>(*_showCommand);
        }
    });
    process.start();
    if (!process.waitForStarted()) {
        _errorText = QStringLiteral("The test host did not start: ") + process.errorString();
        return false;
    }
    const bool ended = process.waitForFinished(endWait);
    if (!ended)
        process.kill();
    process.waitForFinished();
    _standardError = process.readAllStandardError();
    _log = HostLog::read(logPath);
    if (!ended || process.exitStatus() != QProcess::NormalExit) {
        _errorText = QStringLiteral("The test host did not end in time or crashed. Its log:\n") +
                     _log.text();
        return false;
    }
    _exitCode = process.exitCode();
    return true;
}
