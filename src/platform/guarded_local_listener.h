#pragma once

#include <QLocalSocket>
#include <QLoggingCategory>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>

class QLocalServer;
class QSocketNotifier;
class Timer;

// A local channel that only this user can open and that a burst of connections cannot close: it
// goes on listening when a connection cannot be accepted (the process is out of file
// descriptors), holds at most `maxConnections` at a time and closes any further one at once, and
// closes a connection that has not sent a complete line within `firstLineTime` on the
// process-wide clock. On Unix it accepts by itself: QLocalServer stops listening for good, and
// removes the socket file, at the first connection it cannot accept.
class GuardedLocalListener : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int maxConnections;
        std::chrono::milliseconds firstLineTime;
    };

    // Problems go to the log of `category`, which must outlive the listener.
    GuardedLocalListener(Limits limits, const QLoggingCategory& category,
                         QObject* parent = nullptr);
    ~GuardedLocalListener() override;

    // Listens on `name`, taking the place of a channel that a run which ended without closing it
    // left behind: only the holder of the channel's lock may call it. Throws StoreError when the
    // channel cannot be opened.
    void listen(const QString& name);
    // Stops listening and removes the channel; the connections stay until their owners close
    // them.
    void close();
    QString channelName() const;
    // The connections held now.
    int connectionCount() const { return int(m_connections.size()); }

signals:
    // A connection to read. Whoever takes it deletes it once it has disconnected; the listener
    // may abort it first, when its first line is overdue.
    void accepted(QLocalSocket* connection);

private:
    void take(QLocalSocket* connection);
    void release(QObject* connection);
#if !defined(Q_OS_WIN)
    void acceptPending();
    void turnAwayOne();
    void pause();
    void resume();
#endif

    const Limits m_limits;
    const QLoggingCategory& m_category;
    QString m_name;
    QSet<QObject*> m_connections;
    // Whether the connections over the limit were logged since the last one that was taken.
    bool m_turningAway = false;
#if defined(Q_OS_WIN)
    QLocalServer* m_server;
#else
    int m_descriptor = -1;
    // Kept open so that, out of descriptors, the listener can still take a connection off the
    // queue and close it.
    int m_spare = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::unique_ptr<Timer> m_resume;
#endif
};
