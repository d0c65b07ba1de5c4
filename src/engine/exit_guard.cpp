#include "exit_guard.h"

#include "process_end.h"

#include <thread>

void ExitGuard::arm(std::chrono::milliseconds within, int exitCode) {
    // Detached and touching nothing but its copies: a process that ends first takes it along.
    std::thread([within, exitCode] {
        std::this_thread::sleep_for(within);
        ProcessEnd::now(exitCode);
    }).detach();
}
