/*
 * The service object handles the bus's calls in a worker thread and keeps two lists for the test:
 * a log of registrations, which only grows, and the items present now. A watcher on the registered
 * names reports when one leaves the bus, and the service then drops it and signals that. The
 * test's thread reads both lists directly, under the mutex. Setting up goes from export to thread
 * to name, and the name is the first thing given up.
 */
#include "recording_status_notifier_watcher.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QMutex>
#include <QMutexLocker>

namespace {
const QString serviceName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString objectPath = QStringLiteral("/StatusNotifierWatcher");
} // namespace

class RecordingStatusNotifierWatcher::Service : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    // Being a child of the service, the name watcher moves with it to the worker thread, so gone()
    // runs there as the slots do.
    explicit Service(const QDBusConnection& bus)
        : m_names(this) {
        m_names.setConnection(bus);
        m_names.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        connect(&m_names, &QDBusServiceWatcher::serviceUnregistered, this, &Service::gone);
    }

    QStringList registrations() const {
        QMutexLocker lock(&m_mutex);
        return m_registrations;
    }
    QStringList items() const {
        QMutexLocker lock(&m_mutex);
        return m_items;
    }

public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        // An item may give its object's path instead of a name: then the sender's is meant.
        const QString item = service.startsWith(QLatin1Char('/')) ? message().service() : service;
        {
            QMutexLocker lock(&m_mutex);
            // The log takes repeats, the item list doesn't: the same name registered twice makes
            // two registrations, one item and one signal.
            m_registrations.append(item);
            if (m_items.contains(item))
                return;
            m_items.append(item);
        }
        // The lock is released by now. The mutex isn't recursive, so a slot that ran directly on
        // the signal and called items() would hang if it were still held.
        m_names.addWatchedService(item);
        emit StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString& service) {
        if (m_hosts.contains(service))
            return;
        m_hosts.append(service);
        m_names.addWatchedService(service);
        emit StatusNotifierHostRegistered();
    }

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private:
    bool isHostRegistered() const { return !m_hosts.isEmpty(); }
    int protocolVersion() const { return 0; }

    // Runs when a watched name loses its owner. It stops watching the name, which a later
    // registration adds again.
    void gone(const QString& service) {
        m_names.removeWatchedService(service);
        if (m_hosts.removeAll(service) > 0)
            emit StatusNotifierHostUnregistered();
        // One name can be both a host and an item, so both lists are searched and both signals may
        // follow. The result is carried out of the locked block to emit without the lock.
        bool wasItem = false;
        {
            QMutexLocker lock(&m_mutex);
            wasItem = m_items.removeAll(service) > 0;
        }
        if (wasItem)
            emit StatusNotifierItemUnregistered(service);
    }

    mutable QMutex m_mutex;
    QStringList m_registrations;
    QStringList m_items;
    // Needs no mutex, unlike the lists above: only calls from the bus and gone() touch it, all in
    // the service's thread.
    QStringList m_hosts;
    QDBusServiceWatcher m_names;
};

RecordingStatusNotifierWatcher::RecordingStatusNotifierWatcher() {
    // A restarted watcher is a new connection, as a new panel process's.
    static int count = 0;
    // The first watcher's connection ends in 1, the next one's in 2. Connecting under a name still
    // in use would give back the existing connection.
    m_connectionName = QStringLiteral("velmora-recording-watcher-%1").arg(++count);
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
    m_service = new Service(bus);
    // Exported before it moves: the object that relays its signals is made as its child. It
    // goes in its own thread too, where its last signal is relayed.
    const bool exported =
        bus.isConnected() &&
        bus.registerObject(objectPath, m_service,
                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                               QDBusConnection::ExportAllProperties);
    m_service->moveToThread(&m_thread);
    // QThread carries out these deletions as it finishes, so the service is gone once wait()
    // returns and m_service must not be used after that.
    QObject::connect(&m_thread, &QThread::finished, m_service, &QObject::deleteLater);
    m_thread.start();
    // Claimed only when the export worked and the thread runs, so that a client that reacts to the
    // name at once gets an answer.
    m_registered = exported && bus.registerService(serviceName);
}

RecordingStatusNotifierWatcher::~RecordingStatusNotifierWatcher() {
    {
        QDBusConnection bus(m_connectionName);
        // Giving up the name first tells clients that the watcher has left before its object
        // disappears.
        bus.unregisterService(serviceName);
        bus.unregisterObject(objectPath);
    }
    // A call on its way may still reach the object, whose signals need the connection.
    m_thread.quit();
    m_thread.wait();
    QDBusConnection::disconnectFromBus(m_connectionName);
}

QStringList RecordingStatusNotifierWatcher::registrations() const {
    return m_service->registrations();
}

QStringList RecordingStatusNotifierWatcher::items() const {
    return m_service->items();
}

#include "recording_status_notifier_watcher.moc"
