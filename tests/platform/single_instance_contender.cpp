// One of several copies of a program started together by the single-instance test: says "ready",
// waits for the wall-clock moment it is given on standard input, asks the guard of the lock file
// named on its command line, prints "first" or "second", and keeps running (so that its record
// stays live) until its standard input closes.

#include "platform/failure.h"
#include "platform/single_instance.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);

    char line[64] = {};
    if (!std::fgets(line, sizeof line, stdin))
        return 3;
    const std::chrono::system_clock::time_point moment{std::chrono::milliseconds(std::stoll(line))};
    std::this_thread::sleep_until(moment);

    SingleInstance guard(QString::fromLocal8Bit(argv[1]));
    try {
        std::printf(runTask(guard.isFirstInstance()) ? "first\n" : "second\n");
    } catch (const StoreError& failure) {
        std::printf("error %s\n", failure.what());
    }
    std::fflush(stdout);

    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}
