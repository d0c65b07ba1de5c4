/*
 * Shows one desktop notification through calls on the session bus and keeps the id that the
 * service hands back. Each later text is sent with that id, so it replaces the earlier one, and
 * close() uses the same id to withdraw it. Once _closed is set, show() only logs.
 */
#include "desktop_notifier.h"

#include "log.h"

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

DesktopNotifier::DesktopNotifier(QObject* parent)
    : QObject(parent) {
}

bool DesktopNotifier::isAvailable() const {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // interface() is null without a bus connection, hence the checks before it is used. A failed
    // query gives false from value().
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(service).value();
}

void DesktopNotifier::show(const QString& text) {
    Log::console(QStringLiteral("🔔 ") + text);
    if (_closed || !isAvailable())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // The service matches these arguments by position and type. _id is the notification to
    // replace, where 0 asks for a new one, and the final -1 leaves the display time to the
    // service.
    call << QStringLiteral("velmora-session") << _id << QString() << title << text << QStringList()
         << QVariantMap() << -1;
    // The call is asynchronous, so showing a text does not hold up the event loop.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                // A reply that comes after close() no longer changes _id.
                if (reply.isValid() && !_closed)
                    _id = reply.value();
                else if (reply.isError())
                    Log::debug(lcBackground(),
                               QStringLiteral("⚠️ Warning showing the notification: ") +
                                   reply.error().message());
                finished->deleteLater();
            });
}

void DesktopNotifier::close() {
    // Set before the early return, so later texts stay off the desktop even when there is nothing
    // to withdraw.
    _closed = true;
    if (_id == 0 || !isAvailable())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface,
                                                       QStringLiteral("CloseNotification"));
    call << _id;
    // Blocks for at most 1000 ms, so the request is not left waiting on an event loop that may be
    // about to end.
    QDBusConnection::sessionBus().call(call, QDBus::Block, 1000);
}
