// velmora-session: the online card session without the window. `run` is the background task
// runner; `start`, `status`, `stop` and `events` talk to it.

#include "platform/dotenv.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "session_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTimer>
#include <cstdio>

namespace {

// The configuration the window app reads: the member's own .env, else data/app_assets/.env
// beside the program.
void loadConfiguration() {
    const QString path =
        DotEnv::effectiveFilePath(QDir(QCoreApplication::applicationDirPath())
                                      .filePath(QStringLiteral("data/app_assets/.env")));
    try {
        DotEnv::instance().load(path);
    } catch (const std::exception& failure) {
        qCDebug(lcBackground).noquote()
            << QStringLiteral("⚠️ Warning loading .env: ") + describeFailure(failure);
    }
}

QCoro::Task<void> runAndExit(SessionCommands* commands, QStringList arguments) {
    int code = 1;
    try {
        code = co_await commands->run(std::move(arguments));
    } catch (...) {
        std::fprintf(stderr, "%s\n", qPrintable(describeFailure(std::current_exception())));
    }
    QCoreApplication::exit(code);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    Log::applyDefaultRules(arguments);
    arguments.removeAll(QStringLiteral("--debug-log"));
    loadConfiguration();
    SessionCommands commands(QCoreApplication::applicationFilePath());
    // A screen side prints JSON lines and, on failure, one line of reason: its diagnostics
    // would only be in the way. The runner logs.
    if (arguments.value(0) != u"run")
        QLoggingCategory::setFilterRules(QStringLiteral("velmora*.debug=false"));
    QTimer::singleShot(0, &application,
                       [&commands, arguments] { runAndExit(&commands, arguments); });
    return application.exec();
}
