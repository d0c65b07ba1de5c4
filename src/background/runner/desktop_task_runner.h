#pragma once

#include "background/task_runner.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>
#include <optional>

class Completion;
class DesktopNotifier;
class GuardedLocalListener;
class JsonLineSocket;
class QLocalSocket;
class Timer;

// The task runner of the desktop: runs the task in this process, fires its repeat event, keeps
// its notification on the desktop and carries messages over a local socket that only this user
// can open, one JSON map per line (a GuardedLocalListener: a burst of connections or one that
// says nothing cannot close it). Every connected screen side gets the replies and events;
// with none connected they are dropped. Stopping the service ends the run.
class DesktopTaskRunner : public QObject, public TaskRunner {
    Q_OBJECT
public:
    struct Options {
        QString serverName;
        std::chrono::milliseconds repeatInterval{10000};
        // The task starts when the first screen side connects, or after this, so that the
        // screen side that started the runner hears its first answer.
        std::chrono::milliseconds startGrace{5000};
    };

    // A handful of screen sides at a time is what a member runs, and each says hello at once;
    // more, or one that stays silent longer, is no screen side.
    static constexpr int maxScreenSides = 32;
    static constexpr std::chrono::milliseconds helloTime{5000};

    DesktopTaskRunner(Options options, DesktopNotifier* notifier, QObject* parent = nullptr);
    ~DesktopTaskRunner() override;

    // Listens on the channel; false (with the reason) when it cannot.
    bool listen(QString* error);
    // Starts the task and completes when the service was stopped.
    QCoro::Task<void> run();

    QCoro::Task<std::optional<QString>> readData(const QString& key) override;
    void sendDataToMain(const Json& data) override;
    QCoro::Task<void> updateNotificationText(const QString& text) override;
    void stopService() override;
    void setTaskHandler(std::shared_ptr<TaskHandler> handler) override;

private:
    void acceptScreenSide(QLocalSocket* connection);
    void onMessage(const Json& message);
    QCoro::Task<void> startTask();
    QCoro::Task<void> shutDown();

    Options m_options;
    DesktopNotifier* m_notifier;
    GuardedLocalListener* m_listener;
    QList<QPointer<JsonLineSocket>> m_screenSides;
    std::shared_ptr<TaskHandler> m_handler;
    std::unique_ptr<Timer> m_repeat;
    std::shared_ptr<Completion> m_firstScreenSide;
    std::shared_ptr<Completion> m_finished;
    bool m_stopping = false;
    // The text the notification shows; none before the first.
    std::optional<QString> m_notificationText;
};
