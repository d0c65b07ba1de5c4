#include "process_replacement.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

using namespace std::chrono_literals;

namespace {
// The id of the process a copy replaces; cleared once read, so that what the copy starts in
// turn (a browser) does not carry it.
constexpr char replacedVariable[] = "VELMORA_REPLACES_PROCESS";
// The process being replaced ends right after it started the copy.
constexpr auto replacedEndWait = 5s;
} // namespace

bool ProcessReplacement::start(const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(replacedVariable),
                       QString::number(QCoreApplication::applicationPid()));
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QDir::currentPath());
    return process.startDetached();
}

void ProcessReplacement::waitForTheReplacedProcess() {
    bool isNumber = false;
    const qint64 replaced = qEnvironmentVariableIntValue(replacedVariable, &isNumber);
    qunsetenv(replacedVariable);
    if (!isNumber || replaced <= 0)
        return;
#if defined(Q_OS_WIN)
    if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(replaced))) {
        WaitForSingleObject(process,
                            static_cast<DWORD>(std::chrono::milliseconds(replacedEndWait).count()));
        CloseHandle(process);
    }
#endif
}
