#pragma once

// The background task's entry: installs the online task handler as the process's task runner's
// handler. Throws StateError when no task runner is installed.
void startOnlineTask();
