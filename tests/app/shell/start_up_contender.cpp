// A later copy of the app for the start-up test: runs the start-up with the lock file and asset
// folder named on its command line (and "--background" after them for a start with the member's
// session) and prints how it ended ("second 0": a second instance, ended with code 0).

#include "services/socket_manager.h"
#include "shell/start_up.h"
#include "support/run_task.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const bool hidden = argc == 4 && qstrcmp(argv[3], "--background") == 0;
    if (argc != 3 && !hidden)
        return 2;
    int exitCode = -1;
    StartUpEnvironment environment;
    environment.lockFilePath = QString::fromLocal8Bit(argv[1]);
    environment.assetDirectory = QString::fromLocal8Bit(argv[2]);
    environment.socketManager = &SocketManager::instance();
    environment.showRootView = [] {};
    environment.exit = [&exitCode](int code) { exitCode = code; };
    environment.startsHidden = hidden;
    StartUp startUp(std::move(environment));
    const StartUp::Outcome outcome = runTask(startUp.run());
    std::printf("%s %d\n", outcome == StartUp::Outcome::SecondInstance ? "second" : "first",
                exitCode);
    return 0;
}
