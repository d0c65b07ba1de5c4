#include "desktop_notifier.h"

#include "log.h"

#ifdef Q_OS_LINUX
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
} // namespace
#endif

DesktopNotifier::DesktopNotifier(QString applicationName, QObject* parent)
    : QObject(parent)
    , m_applicationName(std::move(applicationName)) {
}

bool DesktopNotifier::isAvailable() const {
#ifdef Q_OS_LINUX
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(service).value();
#else
    return false;
#endif
}

void DesktopNotifier::setIcon(const QString& iconName, const QVariant& imageData) {
    m_iconName = iconName;
    m_imageData = imageData;
}

void DesktopNotifier::show(const QString& text) {
    show(title, text);
}

void DesktopNotifier::show(const QString& summary, const QString& text) {
    Log::console(QStringLiteral("🔔 ") + text);
    if (m_closed)
        return;
    if (m_sending) {
        m_waiting = Notification{summary, text};
        return;
    }
    if (isAvailable())
        send({summary, text});
}

void DesktopNotifier::close() {
    m_closed = true;
    // Cleared before the wait below, so that sent(), run by the reply, finds nothing more to send.
    m_waiting.reset();
#ifdef Q_OS_LINUX
    // The one on its way has to be named before it can be taken away.
    if (m_sending)
        m_sending->waitForFinished();
    // An id of 0 means that no request has been answered with one, so there is nothing to take
    // away.
    if (m_id == 0 || !isAvailable())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface,
                                                       QStringLiteral("CloseNotification"));
    call << m_id;
    QDBusConnection::sessionBus().call(call, QDBus::Block, 1000);
#endif
}

void DesktopNotifier::send(const Notification& notification) {
#ifdef Q_OS_LINUX
    QVariantMap hints;
    if (m_imageData.isValid())
        hints.insert(QStringLiteral("image-data"), m_imageData);
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    call << m_applicationName << m_id << m_iconName << notification.summary << notification.text
         << QStringList() << hints << -1;
    m_sending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(m_sending, &QDBusPendingCallWatcher::finished, this, &DesktopNotifier::sent);
#else
    Q_UNUSED(notification)
#endif
}

void DesktopNotifier::sent(QDBusPendingCallWatcher* watcher) {
#ifdef Q_OS_LINUX
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isValid())
        m_id = reply.value();
    else if (reply.isError())
        qCDebug(lcNotifications).noquote()
            << QStringLiteral("⚠️ Warning showing the notification: ") +
                   reply.error().message();
    watcher->deleteLater();
    m_sending = nullptr;
    if (!m_waiting)
        return;
    const Notification waiting = *m_waiting;
    m_waiting.reset();
    if (isAvailable())
        send(waiting);
#else
    Q_UNUSED(watcher)
#endif
}
