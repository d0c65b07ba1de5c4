/*
 * Stands in for the task runner by registering itself as the global instance for its lifetime and
 * keeping what it is given in lists. The lookups pick messages out of those lists by their keys.
 */
#include "fake_task_runner.h"

#include "platform/completion.h"

FakeTaskRunner::FakeTaskRunner() {
    TaskRunner::setInstance(this);
}

FakeTaskRunner::~FakeTaskRunner() {
    TaskRunner::setInstance(nullptr);
}

QCoro::Task<std::optional<QString>> FakeTaskRunner::readData(const QString& key) {
    // The local copy keeps the completion alive while waiting, even if the test replaces
    // holdReads. The value is looked up after the wait, so changes made meanwhile are seen.
    if (const std::shared_ptr<Completion> hold = holdReads)
        co_await hold->wait();
    if (!stored.contains(key))
        co_return std::nullopt;
    co_return stored.value(key);
}

QCoro::Task<void> FakeTaskRunner::updateNotificationText(const QString& text) {
    notifications.append(text);
    co_return;
}

QList<Json> FakeTaskRunner::replies() const {
    QList<Json> found;
    for (const Json& message : sent)
        if (message.contains("requestId"))
            found.append(message);
    return found;
}

QList<Json> FakeTaskRunner::events() const {
    QList<Json> found;
    for (const Json& message : sent)
        if (message.contains("event"))
            found.append(message);
    return found;
}

QStringList FakeTaskRunner::eventNames() const {
    QStringList names;
    for (const Json& event : events())
        names.append(QString::fromStdString(event["event"].get<std::string>()));
    return names;
}
