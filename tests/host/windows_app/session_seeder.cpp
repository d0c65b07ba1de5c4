// A tool the Windows app's end-to-end test runs under Wine beside the app: it signs a member in
// through the app's own stores (the Windows credential store and the preference file), reads or
// writes a preference, closes the app's window as the member's close button would, or tells
// whether the app has a window and how it stands.
//   session_seeder seed <token> <discord id> <EOS ID> <player name>
//   session_seeder preference <key> [<value>]   prints the value, or stores the one given
//   session_seeder close
//   session_seeder has-window                   exit code 0 when it has one, 1 when not
//   session_seeder window                       prints "shown=yes|no client=WxH centred=yes|no
//                                               outer=WxH min=WxH max=WxH" (the last three the
//                                               window's outer size and its size limits)

#include "platform/failure.h"
#include "platform/preference_store.h"
#include "services/eos_service.h"
#include "session/auth_session.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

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

int preference(const QStringList& arguments) {
    PreferenceStore& store = PreferenceStore::instance();
    try {
        if (arguments.size() == 4) {
            runTask(store.writeText(arguments.at(2), arguments.at(3)));
            return 0;
        }
        std::printf("%s\n",
                    qPrintable(runTask(store.readText(arguments.at(2))).value_or(QString())));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "Cannot use the preferences: %s\n",
                     qPrintable(describeFailure(failure)));
        return 1;
    }
    return 0;
}

HWND appWindow() {
    return FindWindowW(L"APP_RUNNER_WIN32_WINDOW", nullptr);
}

QString sizeText(LONG width, LONG height) {
    return QString::number(width) + u'x' + QString::number(height);
}

int describeWindow() {
    const HWND window = appWindow();
    if (!window) {
        std::fputs("The app has no window\n", stderr);
        return 1;
    }
    RECT client{};
    RECT outer{};
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    const LONG width = outer.right - outer.left;
    const LONG height = outer.bottom - outer.top;
    const bool centred =
        std::abs(outer.left - area.left - (area.right - area.left - width) / 2) <= 1 &&
        std::abs(outer.top - area.top - (area.bottom - area.top - height) / 2) <= 1;
    // The window answers with its limits; Windows carries the structure across processes.
    MINMAXINFO limits{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    const QString line =
        QStringLiteral("shown=%1 client=%2 centred=%3 outer=%4 min=%5 max=%6")
            .arg(IsWindowVisible(window) ? "yes" : "no", sizeText(client.right, client.bottom),
                 centred ? "yes" : "no", sizeText(width, height),
                 sizeText(limits.ptMinTrackSize.x, limits.ptMinTrackSize.y),
                 sizeText(limits.ptMaxTrackSize.x, limits.ptMaxTrackSize.y));
    std::printf("%s\n", qPrintable(line));
    return 0;
}

int closeWindow() {
    const HWND window = appWindow();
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
    if ((arguments.size() == 3 || arguments.size() == 4) &&
        arguments.at(1) == QLatin1String("preference"))
        return preference(arguments);
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("close"))
        return closeWindow();
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("has-window"))
        return appWindow() ? 0 : 1;
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("window"))
        return describeWindow();
    std::fputs("usage: session_seeder seed <token> <discord id> <EOS ID> <player name> | "
               "preference <key> [<value>] | close | has-window | window\n",
               stderr);
    return 2;
}
