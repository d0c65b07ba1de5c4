/*
 * Checks over D-Bus that the desktop's default secret collection exists and is unlocked, and can
 * make the process let go of its libsecret connection. The check runs in a fixed order: the
 * session bus must be connected, a KWallet desktop ends it early, then the alias "default" is
 * resolved to an object path and that path's Locked property is read. Both D-Bus calls go through
 * one helper that turns error replies and empty replies into StoreError, so the check either
 * returns or throws.
 */
#include "linux_secret_service.h"

#include "failure.h"

#include <QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <dlfcn.h>

namespace {

const QString secretService = QStringLiteral("org.freedesktop.secrets");

// QtKeychain prefers KWallet on a KDE desktop whose wallet daemon answers; there a locked wallet
// asks the member itself, and the Secret Service (if any) holds none of our secrets.
bool keychainIsKWallet(const QDBusConnection& bus) {
    const bool kde = qEnvironmentVariable("XDG_CURRENT_DESKTOP") == QLatin1String("KDE") ||
                     qEnvironmentVariable("DESKTOP_SESSION") == QLatin1String("kde") ||
                     qEnvironmentVariableIsSet("KDE_FULL_SESSION");
    // interface() is null on a bus that is not connected, so it is tested before the calls below
    // use it.
    if (!kde || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(QStringLiteral("org.kde.kwalletd5")) ||
           bus.interface()->isServiceRegistered(QStringLiteral("org.kde.kwalletd6"));
}

[[noreturn]] void fail(const QString& reason) {
    throw StoreError(QStringLiteral("Credential store: ") + reason);
}

// Both parameters are taken by value: the coroutine then holds its own copies across the co_await,
// whatever becomes of the caller's.
QCoro::Task<QDBusMessage> call(QDBusConnection bus, QDBusMessage message) {
    const QDBusPendingCall pending = bus.asyncCall(message);
    const QDBusMessage reply = co_await pending;
    if (reply.type() == QDBusMessage::ErrorMessage)
        fail(QStringLiteral("the Secret Service does not answer (") + reply.errorName() +
             QStringLiteral(": ") + reply.errorMessage() + QLatin1Char(')'));
    if (reply.arguments().isEmpty())
        fail(QStringLiteral("the Secret Service gave an empty answer"));
    co_return reply;
}

} // namespace

QCoro::Task<void> LinuxSecretService::requireOpenDefaultCollection() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        fail(QStringLiteral("no D-Bus session bus"));
    if (keychainIsKWallet(bus))
        co_return;

    QDBusMessage readAlias = QDBusMessage::createMethodCall(
        secretService, QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("ReadAlias"));
    readAlias << QStringLiteral("default");
    const QDBusMessage alias = co_await call(bus, readAlias);
    const QString collection = alias.arguments().value(0).value<QDBusObjectPath>().path();
    // The service answers "/" for an alias that names no collection; a reply without an argument
    // reads as no collection too.
    if (collection.isEmpty() || collection == QLatin1String("/"))
        fail(QStringLiteral("the Secret Service has no default collection"));

    QDBusMessage getLocked = QDBusMessage::createMethodCall(
        secretService, collection, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    getLocked << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    const QDBusMessage locked = co_await call(bus, getLocked);
    // The property's value arrives wrapped in a D-Bus variant, so it is unpacked twice: the
    // argument to a QDBusVariant, then its content to a bool.
    if (locked.arguments().value(0).value<QDBusVariant>().variant().toBool())
        fail(QStringLiteral("the default collection ") + collection + QStringLiteral(" is locked"));
}

void LinuxSecretService::dropConnection() {
    // Only the copy QtKeychain loaded counts; without one there is nothing to drop.
    void* libsecret = dlopen("libsecret-1.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!libsecret)
        return;
    using Disconnect = void (*)();
    if (const auto disconnect =
            reinterpret_cast<Disconnect>(dlsym(libsecret, "secret_service_disconnect")))
        disconnect();
    // RTLD_NOLOAD loads nothing, but it adds a reference to a library that is already loaded. This
    // gives that reference back and leaves QtKeychain's own in place.
    dlclose(libsecret);
}
