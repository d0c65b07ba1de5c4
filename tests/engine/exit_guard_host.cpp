// A process that asks to end within 200 ms with a code and is then held up:
//   exit_guard_host <code> stuck     its main thread waits for ever
//   exit_guard_host <code> at-exit   it returns from main, and a handler at its exit waits for ever

#include "engine/exit_guard.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

namespace {
void waitForEver() {
    std::promise<void> never;
    never.get_future().wait();
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    ExitGuard::arm(std::chrono::milliseconds(200), std::atoi(argv[1]));
    const std::string how = argv[2];
    if (how == "stuck")
        waitForEver();
    if (how == "at-exit") {
        std::atexit(waitForEver);
        return 1;
    }
    return 2;
}
