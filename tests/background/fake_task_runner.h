#pragma once

#include "background/task_runner.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>

class Completion;

// A task runner a test drives by hand: stored strings, the maps sent to the screen side, the
// notification texts and the requests to stop the service are all kept for the test to read.
class FakeTaskRunner : public TaskRunner {
public:
    FakeTaskRunner();
    ~FakeTaskRunner() override;

    QCoro::Task<std::optional<QString>> readData(const QString& key) override;
    void sendDataToMain(const Json& data) override { sent.append(data); }
    QCoro::Task<void> updateNotificationText(const QString& text) override;
    void stopService() override {
        if (stopServiceCalls++ == 0)
            sentWhenStopped = sent.size();
    }
    void setTaskHandler(std::shared_ptr<TaskHandler> taskHandler) override {
        handler = std::move(taskHandler);
    }

    // While set, readData waits until the test completes it.
    std::shared_ptr<Completion> holdReads;

    QHash<QString, QString> stored;
    QList<Json> sent;
    QStringList notifications;
    int stopServiceCalls = 0;
    // How many maps had been sent when the service was first told to stop; -1 before.
    qsizetype sentWhenStopped = -1;
    std::shared_ptr<TaskHandler> handler;

    // The maps sent that are replies (they carry "requestId") or events (they carry "event").
    QList<Json> replies() const;
    QList<Json> events() const;
    QStringList eventNames() const;
};
