// A tool the Windows app's end-to-end tests run under Wine beside the app: it signs a member in
// or out through the app's own stores (the Windows credential store and the preference file),
// reads or writes a preference, closes the app's window as the member's close button would,
// tells whether the app has a window and how it stands, and reads and uses the app's icon in
// Wine's tray as the member would.
//   session_seeder seed <token> <discord id> <EOS ID> <player name>
//   session_seeder sign-out
//   session_seeder preference <key> [<value>]   prints the value, or stores the one given
//   session_seeder close
//   session_seeder minimise | restore            as the title bar's buttons and the taskbar do
//   session_seeder has-window                   exit code 0 when it has one, 1 when not
//   session_seeder window                       prints "shown=yes|no client=WxH centred=yes|no
//                                               outer=WxH min=WxH max=WxH work=WxH
//                                               minimised=yes|no" (the window's outer size, its
//                                               size limits and its monitor's work area)
//   session_seeder tray                         prints "icon=X,Y,WxH size=S" for each icon in
//                                               the tray: its place on the screen and the size
//                                               of the image drawn in its middle
//   session_seeder tray-tips [point]            prints the tooltips and balloons the shell
//                                               shows, one a line (UTF-8); with "point", once the
//                                               pointer rested on the icon brought a new one
//   session_seeder tray-click                   clicks the icon
//   session_seeder tray-menu <key>...           opens the icon's menu with a right click and
//                                               presses the keys (down, up, return, escape)
// The tray's commands end with code 1 when the tray has no icon or more than one.

#include "engine/plugins/tray/win32_tray_window.h"
#include "platform/failure.h"
#include "platform/preference_store.h"
#include "services/eos_service.h"
#include "session/auth_session.h"
#include "support/run_task.h"
#include "support/windows/popup_menu_player.h"
#include "support/windows/wine_shell_tray.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QThread>
#include <algorithm>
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

int signOut() {
    try {
        runTask(AuthSession::clear());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "Cannot sign out: %s\n", qPrintable(describeFailure(failure)));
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
        QStringLiteral("shown=%1 client=%2 centred=%3 outer=%4 min=%5 max=%6 work=%7 minimised=%8")
            .arg(IsWindowVisible(window) ? "yes" : "no", sizeText(client.right, client.bottom),
                 centred ? "yes" : "no", sizeText(width, height),
                 sizeText(limits.ptMinTrackSize.x, limits.ptMinTrackSize.y),
                 sizeText(limits.ptMaxTrackSize.x, limits.ptMaxTrackSize.y),
                 sizeText(area.right - area.left, area.bottom - area.top),
                 IsIconic(window) ? "yes" : "no");
    std::printf("%s\n", qPrintable(line));
    return 0;
}

// Asks the app's window as the member's clicks would.
int postToWindow(UINT message, WPARAM wparam) {
    const HWND window = appWindow();
    if (!window) {
        std::fputs("The app has no window\n", stderr);
        return 1;
    }
    return PostMessageW(window, message, wparam, 0) ? 0 : 1;
}

// The one icon in Wine's tray, or null.
HWND trayIcon() {
    const QList<HWND> icons = WineShellTray::iconWindows();
    if (icons.size() != 1) {
        std::fprintf(stderr, "The tray shows %d icons\n", int(icons.size()));
        return nullptr;
    }
    return icons.constFirst();
}

void printLine(const QString& line) {
    std::fputs((line.toUtf8() + '\n').constData(), stdout);
}

int describeTray() {
    for (const HWND icon : WineShellTray::iconWindows()) {
        RECT rect{};
        GetWindowRect(icon, &rect);
        printLine(QStringLiteral("icon=%1,%2,%3 size=%4")
                      .arg(rect.left)
                      .arg(rect.top)
                      .arg(sizeText(rect.right - rect.left, rect.bottom - rect.top))
                      .arg(GetSystemMetrics(SM_CXSMICON)));
    }
    return 0;
}

int printTrayTips(bool point) {
    QStringList tips = WineShellTray::shownTips();
    if (point) {
        const HWND icon = trayIcon();
        if (!icon)
            return 1;
        const QStringList before = tips;
        WineShellTray::restPointerOn(icon);
        // The shell shows the tooltip after the pointer rested half a second.
        for (QDeadlineTimer deadline(5000); !deadline.hasExpired(); QThread::msleep(100)) {
            tips = WineShellTray::shownTips();
            if (std::any_of(tips.cbegin(), tips.cend(),
                            [&before](const QString& tip) { return !before.contains(tip); }))
                break;
        }
    }
    for (const QString& tip : tips)
        printLine(tip);
    return 0;
}

int clickTray() {
    const HWND icon = trayIcon();
    if (!icon)
        return 1;
    WineShellTray::click(icon, WM_LBUTTONDOWN, WM_LBUTTONUP);
    return 0;
}

int playTrayMenu(const QStringList& keyNames) {
    static const QHash<QString, WPARAM> keys{
        {"down", VK_DOWN}, {"up", VK_UP}, {"return", VK_RETURN}, {"escape", VK_ESCAPE}};
    QList<WPARAM> pressed;
    for (const QString& name : keyNames) {
        if (!keys.contains(name)) {
            std::fprintf(stderr, "No key %s\n", qPrintable(name));
            return 2;
        }
        pressed.append(keys.value(name));
    }
    const HWND icon = trayIcon();
    const HWND owner = FindWindowW(Win32TrayWindow::className, nullptr);
    if (!icon || !owner)
        return 1;
    // The app opens the menu on the thread of the window the shell tells about its icon.
    PopupMenuPlayer player(pressed, GetWindowThreadProcessId(owner, nullptr));
    WineShellTray::click(icon, WM_RBUTTONDOWN, WM_RBUTTONUP);
    if (!player.waitUntilPlayed(10000)) {
        std::fputs("The app opened no menu\n", stderr);
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 6 && arguments.at(1) == QLatin1String("seed"))
        return seed(arguments);
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("sign-out"))
        return signOut();
    if ((arguments.size() == 3 || arguments.size() == 4) &&
        arguments.at(1) == QLatin1String("preference"))
        return preference(arguments);
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("close"))
        return postToWindow(WM_CLOSE, 0);
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("minimise"))
        return postToWindow(WM_SYSCOMMAND, SC_MINIMIZE);
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("restore"))
        return postToWindow(WM_SYSCOMMAND, SC_RESTORE);
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("has-window"))
        return appWindow() ? 0 : 1;
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("window"))
        return describeWindow();
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("tray"))
        return describeTray();
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("tray-tips"))
        return printTrayTips(false);
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("tray-tips") &&
        arguments.at(2) == QLatin1String("point"))
        return printTrayTips(true);
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("tray-click"))
        return clickTray();
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("tray-menu"))
        return playTrayMenu(arguments.mid(2));
    std::fputs("usage: session_seeder seed <token> <discord id> <EOS ID> <player name> | "
               "sign-out | preference <key> [<value>] | close | minimise | restore | has-window | "
               "window | tray | "
               "tray-tips [point] | tray-click | tray-menu <key>...\n",
               stderr);
    return 2;
}
