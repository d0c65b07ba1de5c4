#pragma once

#include "platform/single_instance.h"

#include <QString>

// Whether the window app runs, read from its single-instance lock without claiming it: the
// recorded process must still run the velmora program.
class WindowAppPresence {
public:
    static inline const QString programName = QStringLiteral("velmora");

    static bool isRunning(const QString& lockFilePath = SingleInstance::defaultLockFilePath());
};
