/*
 * Calls from the bus run as slots of a QObject in a worker thread, while the test reads the
 * records from its own thread, so both sides take the same mutex and the readers get copies. The
 * constructor starts the thread, exports the object and then claims the name; the destructor gives
 * these up in the opposite direction and ends the thread last.
 */
#include "recording_notifications.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QVariantMap>

namespace {
const QString connectionName = QStringLiteral("velmora-recording-notifications");
const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

RecordingNotifications::Image imageOf(const QVariantMap& hints) {
    RecordingNotifications::Image image;
    const QVariant hint = hints.value(QStringLiteral("image-data"));
    // A structure inside a map of variants arrives still marshalled, as a QDBusArgument. Without
    // the hint the variant is invalid and the image keeps its width of 0.
    if (!hint.canConvert<QDBusArgument>())
        return image;
    const QDBusArgument argument = hint.value<QDBusArgument>();
    // The fields are streamed by type and position, so only this exact layout is read: three ints,
    // a bool, two ints and a byte array.
    if (argument.currentSignature() != QStringLiteral("(iiibiiay)"))
        return image;
    argument.beginStructure();
    argument >> image.width >> image.height >> image.rowStride >> image.hasAlpha >>
        image.bitsPerSample >> image.channels >> image.data;
    argument.endStructure();
    return image;
}
} // namespace

class RecordingNotifications::Service : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<Shown> shown() const {
        QMutexLocker lock(&m_mutex);
        return m_shown;
    }
    QList<uint> closed() const {
        QMutexLocker lock(&m_mutex);
        return m_closed;
    }

public slots:
    uint Notify(const QString& application, uint replacesId, const QString& icon,
                const QString& summary, const QString& body, const QStringList&,
                const QVariantMap& hints, int) {
        QMutexLocker lock(&m_mutex);
        m_shown.append({application, replacesId, summary, body, icon, imageOf(hints)});
        // New notifications get 42, 43, 44; one that replaces 42 returns 42 and leaves the counter
        // alone.
        return replacesId != 0 ? replacesId : m_nextId++;
    }
    void CloseNotification(uint id) {
        QMutexLocker lock(&m_mutex);
        m_closed.append(id);
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }

private:
    mutable QMutex m_mutex;
    QList<Shown> m_shown;
    QList<uint> m_closed;
    uint m_nextId = firstId;
};

RecordingNotifications::RecordingNotifications()
    : m_service(std::make_unique<Service>()) {
    m_service->moveToThread(&m_thread);
    m_thread.start();
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    // The name comes last, so that whoever sees it on the bus finds the object already there.
    m_registered =
        bus.isConnected() &&
        bus.registerObject(objectPath, m_service.get(), QDBusConnection::ExportAllSlots) &&
        bus.registerService(serviceName);
}

RecordingNotifications::~RecordingNotifications() {
    {
        QDBusConnection bus(connectionName);
        bus.unregisterService(serviceName);
        bus.unregisterObject(objectPath);
    }
    QDBusConnection::disconnectFromBus(connectionName);
    m_thread.quit();
    // With the thread ended, the service can be destroyed from this one, as the members go.
    m_thread.wait();
}

QList<RecordingNotifications::Shown> RecordingNotifications::shown() const {
    return m_service->shown();
}

QList<uint> RecordingNotifications::closed() const {
    return m_service->closed();
}

#include "recording_notifications.moc"
