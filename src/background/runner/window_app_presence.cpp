#include "window_app_presence.h"

bool WindowAppPresence::isRunning(const QString& lockFilePath) {
    return SingleInstance::recordedProcess(lockFilePath, programName) != 0;
}
