#pragma once

#include "platform/http_response.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

// What a foreground-service task runner calls on the task it runs, all on the task's own loop.
class TaskHandler {
public:
    virtual ~TaskHandler() = default;

    virtual QCoro::Task<void> onStart() = 0;
    virtual void onRepeatEvent() = 0;
    virtual QCoro::Task<void> onDestroy() = 0;
    // A message the screen side sent; any JSON value, the handler judges its shape.
    virtual void onReceiveData(const Json& data) = 0;
    // The notification's own callbacks; the online task has nothing to do on them.
    virtual void onNotificationButtonPressed(const QString&) {}
    virtual void onNotificationPressed() {}
    virtual void onNotificationDismissed() {}
};

// Runs one task apart from the screen, shows its notification and carries messages between the
// task and the screen side.
class TaskRunner {
public:
    virtual ~TaskRunner() = default;

    // The string that the screen side stored under `key`; none when nothing is stored.
    virtual QCoro::Task<std::optional<QString>> readData(const QString& key) = 0;
    // Sends a map to the screen side; dropped when no screen side listens.
    virtual void sendDataToMain(const Json& data) = 0;
    // Replaces the content text of the notification; its title stays.
    virtual QCoro::Task<void> updateNotificationText(const QString& text) = 0;
    virtual void stopService() = 0;
    virtual void setTaskHandler(std::shared_ptr<TaskHandler> handler) = 0;

    // The runner of this process. Throws StateError when none was installed.
    static TaskRunner& instance();
    // nullptr uninstalls it.
    static void setInstance(TaskRunner* runner);
};
