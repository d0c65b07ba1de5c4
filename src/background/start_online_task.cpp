/*
 * The runner is looked up first, so without one no handler is built.
 */
#include "start_online_task.h"

#include "android_online_task_handler.h"
#include "task_runner.h"

void startOnlineTask() {
    TaskRunner& runner = TaskRunner::instance();
    runner.setTaskHandler(std::make_shared<AndroidOnlineTaskHandler>(runner));
}
