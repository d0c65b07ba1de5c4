#pragma once

#include <QStringList>

// Starting the program again in place of this process, and, in the new copy, waiting until the
// one it replaces has ended: the single-instance guard would otherwise find that one running
// and leave at once.
class ProcessReplacement {
public:
    // Starts this program with `arguments` in this process's working directory; false when it
    // could not be started.
    static bool start(const QStringList& arguments);
    // In a copy that start() made: waits, a few seconds at most, until the process it replaces
    // has ended. Does nothing in any other process.
    static void waitForTheReplacedProcess();
};
