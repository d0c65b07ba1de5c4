#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>
#include <csignal>
#include <optional>
#include <sys/types.h>

// Does to the gnome-keyring of the test's own D-Bus session what a desktop does to it: locks the
// login collection, unlocks it with its password without a prompt, ends the daemon. Every step
// says whether it worked; a failure text is kept in `error`.
class SecretServiceDriver {
public:
    static inline const QString service = QStringLiteral("org.freedesktop.secrets");
    static inline const QString login = QStringLiteral("/org/freedesktop/secrets/collection/login");

    QString error;

    bool lockLogin() {
        QDBusMessage call =
            serviceCall(QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
        call << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(login)});
        return succeeded(bus().call(call)) && isLoginLocked() == true;
    }

    // gnome-keyring's own interface for this: the standard Unlock would ask for a prompt.
    bool unlockLogin(const QByteArray& password) {
        QDBusMessage open = serviceCall(QStringLiteral("org.freedesktop.Secret.Service"),
                                        QStringLiteral("OpenSession"));
        open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
        const QDBusMessage opened = bus().call(open);
        if (!succeeded(opened) || opened.arguments().size() != 2)
            return false;
        const auto session = opened.arguments().at(1).value<QDBusObjectPath>();

        QDBusArgument secret;
        secret.beginStructure();
        secret << session << QByteArray() << password << QStringLiteral("text/plain");
        secret.endStructure();
        QDBusMessage unlock =
            serviceCall(QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
                        QStringLiteral("UnlockWithMasterPassword"));
        unlock << QVariant::fromValue(QDBusObjectPath(login)) << QVariant::fromValue(secret);
        return succeeded(bus().call(unlock)) && isLoginLocked() == false;
    }

    // Ends the running daemon; the next call to the Secret Service starts a new one through
    // D-Bus activation, which finds the login keyring on disk and keeps it locked.
    bool endDaemon() {
        const QDBusReply<uint> pid = bus().interface()->servicePid(service);
        if (!pid.isValid()) {
            error = pid.error().message();
            return false;
        }
        if (::kill(pid_t(pid.value()), SIGTERM) != 0) {
            error = QStringLiteral("kill failed");
            return false;
        }
        QDeadlineTimer deadline(10000);
        while (bus().interface()->isServiceRegistered(service)) {
            if (deadline.hasExpired()) {
                error = QStringLiteral("the daemon did not end");
                return false;
            }
            QThread::msleep(20);
        }
        return true;
    }

    std::optional<bool> isLoginLocked() {
        QDBusMessage get = QDBusMessage::createMethodCall(
            service, login, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
        const QDBusMessage reply = bus().call(get);
        if (!succeeded(reply) || reply.arguments().isEmpty())
            return std::nullopt;
        return reply.arguments().first().value<QDBusVariant>().variant().toBool();
    }

    // The password of the keyring of a test's own session (tests/platform/own_keyring_session.sh),
    // empty on any other: only there may a test lock the keyring or end its daemon, as the other
    // tests of the shared session use it meanwhile.
    static QByteArray ownKeyringPassword() { return qgetenv("VELMORA_OWN_KEYRING_PASSWORD"); }

private:
    static QDBusConnection bus() { return QDBusConnection::sessionBus(); }

    static QDBusMessage serviceCall(const QString& interface, const QString& method) {
        return QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/secrets"),
                                              interface, method);
    }

    bool succeeded(const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ErrorMessage)
            return true;
        error = reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
        return false;
    }
};

// Unlocks the login collection of the test's own keyring again when a test leaves, also when it
// failed on the way.
class UnlockOnExit {
public:
    UnlockOnExit() = default;
    UnlockOnExit(const UnlockOnExit&) = delete;
    UnlockOnExit& operator=(const UnlockOnExit&) = delete;
    ~UnlockOnExit() {
        SecretServiceDriver driver;
        if (!driver.unlockLogin(SecretServiceDriver::ownKeyringPassword()))
            qWarning("Could not unlock the login keyring again: %s", qPrintable(driver.error));
    }
};
