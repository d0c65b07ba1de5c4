#pragma once

#include <chrono>

// Makes sure the process ends with a code within a time: unless it has ended by itself by then,
// it is ended where it stands. The wait runs on a thread of its own in real time, since what it
// guards against is the UI thread or its render thread never returning.
namespace ExitGuard {
void arm(std::chrono::milliseconds within, int exitCode);
} // namespace ExitGuard
