#include "status_notifier_watcher_client.h"

#include "platform/log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
// A watcher that does not answer in time is taken for none, rather than hold up the app.
const int callTimeoutMs = 2000;

QDBusMessage watcherCall(const QString& interface, const QString& method) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(watcherService, watcherPath, interface, method);
    // Without a watcher running there is nobody to show the icon; the bus must not start one.
    call.setAutoStartService(false);
    return call;
}
} // namespace

StatusNotifierWatcherClient::StatusNotifierWatcherClient(QObject* parent)
    : QObject(parent)
    , m_watcherName(watcherService, QDBusConnection::sessionBus(),
                    QDBusServiceWatcher::WatchForOwnerChange) {
    connect(&m_watcherName, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                watcherOwnerChanged(newOwner);
            });
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(watcherService, watcherPath, watcherInterface,
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(hostRegistered()));
    bus.connect(watcherService, watcherPath, watcherInterface,
                QStringLiteral("StatusNotifierHostUnregistered"), this, SLOT(hostUnregistered()));
    // Asked after the signals are listened to, so that no change falls between the two.
    askWhetherAHostIsRegistered();
}

bool StatusNotifierWatcherClient::isHostRegistered() const {
    if (!m_known && m_question)
        m_question->waitForFinished();
    return m_hostRegistered;
}

void StatusNotifierWatcherClient::setItemService(const QString& service) {
    if (service == m_itemService)
        return;
    m_itemService = service;
    registerItem();
}

void StatusNotifierWatcherClient::hostRegistered() {
    settle(true);
}

void StatusNotifierWatcherClient::hostUnregistered() {
    // The signal does not say whether another host is left.
    askWhetherAHostIsRegistered();
}

void StatusNotifierWatcherClient::watcherOwnerChanged(const QString& newOwner) {
    if (newOwner.isEmpty()) {
        settle(false);
        return;
    }
    // A new watcher knows neither the item nor, until they register again, the hosts.
    askWhetherAHostIsRegistered();
    registerItem();
}

void StatusNotifierWatcherClient::askWhetherAHostIsRegistered() {
    QDBusMessage call =
        watcherCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << watcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    delete m_question;
    m_question = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(call, callTimeoutMs), this);
    connect(m_question, &QDBusPendingCallWatcher::finished, this,
            &StatusNotifierWatcherClient::answered);
}

void StatusNotifierWatcherClient::answered(QDBusPendingCallWatcher* question) {
    const QDBusPendingReply<QDBusVariant> reply = *question;
    // No watcher on the bus answers with an error: then nothing shows items.
    settle(reply.isValid() && reply.value().variant().toBool());
}

void StatusNotifierWatcherClient::settle(bool hostRegistered) {
    if (m_question) {
        m_question->deleteLater();
        m_question = nullptr;
    }
    m_known = true;
    m_hostRegistered = hostRegistered;
}

void StatusNotifierWatcherClient::registerItem() {
    if (m_itemService.isEmpty())
        return;
    QDBusMessage call = watcherCall(watcherInterface, QStringLiteral("RegisterStatusNotifierItem"));
    call << m_itemService;
    auto* registration = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(call, callTimeoutMs), this);
    connect(registration, &QDBusPendingCallWatcher::finished, this,
            [](QDBusPendingCallWatcher* registration) {
                const QDBusPendingReply<> reply = *registration;
                // Without a watcher now, the next one that comes is told.
                if (reply.isError() && reply.error().type() != QDBusError::ServiceUnknown)
                    qCDebug(lcEngine).noquote()
                        << QStringLiteral("⚠️ Warning registering the tray icon: ") +
                               reply.error().message();
                registration->deleteLater();
            });
}
