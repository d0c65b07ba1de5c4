/*
 * Keeps the process's current runner in one pointer behind static accessors.
 */
#include "task_runner.h"

#include "platform/failure.h"

namespace {
// Not owned: replacing it deletes nothing, so uninstall a runner before destroying it.
TaskRunner* installedRunner = nullptr;
} // namespace

TaskRunner& TaskRunner::instance() {
    if (!installedRunner)
        throw StateError(QStringLiteral("No task runner is installed"));
    return *installedRunner;
}

void TaskRunner::setInstance(TaskRunner* runner) {
    installedRunner = runner;
}
