// A tool the Windows app's end-to-end test runs under Wine beside the app: it signs a member in
// through the app's own stores (the Windows credential store and the preference file), or closes
// the app's window as the member's close button would.
//   session_seeder seed <token> <discord id> <EOS ID> <player name>
//   session_seeder close

#include "platform/failure.h"
#include "services/eos_service.h"
#include "session/auth_session.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <cstdio>

#include <windows.h>

namespace {
int seed(const QStringList& arguments) {
    const QString& token = arguments.at(2);
    const Json user = {{"id", arguments.at(3).toStdString()},
                       {"username", arguments.at(5).toStdString()},
                       {"eos_id", arguments.at(4).toStdString()}};
    try {
        runTask(AuthSession::save(token, user, true));
        runTask(EosService::saveEosId(arguments.at(4)));
        runTask(EosService::savePlayerName(arguments.at(5)));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "Cannot store the session: %s\n",
                     qPrintable(describeFailure(failure)));
        return 1;
    }
    return 0;
}

int closeWindow() {
    const HWND window = FindWindowW(L"APP_RUNNER_WIN32_WINDOW", nullptr);
    if (!window) {
        std::fputs("The app has no window\n", stderr);
        return 1;
    }
    return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 6 && arguments.at(1) == QLatin1String("seed"))
        return seed(arguments);
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("close"))
        return closeWindow();
    std::fputs("usage: session_seeder seed <token> <discord id> <EOS ID> <player name> | close\n",
               stderr);
    return 2;
}
