#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

// A panel's org.kde.StatusNotifierWatcher on the session bus, noting which items registered. As
// a desktop's watcher, it forgets an item or a host once its name leaves the bus, and tells the
// hosts' comings and goings by its signals. It answers on a connection and a thread of its own,
// so that a caller in the same process reaches it over the bus as it would a desktop's. Making
// a second one after the first is gone is the panel's restart.
class RecordingStatusNotifierWatcher {
public:
    RecordingStatusNotifierWatcher();
    ~RecordingStatusNotifierWatcher();
    RecordingStatusNotifierWatcher(const RecordingStatusNotifierWatcher&) = delete;
    RecordingStatusNotifierWatcher& operator=(const RecordingStatusNotifierWatcher&) = delete;

    // Whether it owns the watcher's name on the bus.
    bool isRegistered() const { return m_registered; }
    // Every item registration it was asked for, in order: the bus names the items gave.
    QStringList registrations() const;
    // The items it knows now.
    QStringList items() const;

private:
    class Service;

    QString m_connectionName;
    QThread m_thread;
    // Goes with the thread.
    Service* m_service = nullptr;
    bool m_registered = false;
};
