/*
 * Finds, unlocks, starts and kills the daemon that owns the Secret Service name on the session
 * bus, by D-Bus calls, a child process and a signal. No process handle is kept: the name's owner
 * is looked up on the bus whenever the daemon's process is needed. Unlocking hands the password to
 * a daemon that is already serving, or launches one with it, and on either way success is claimed
 * only after the keyring itself has been asked.
 */
#include "secret_service_daemon.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

const QString secretService = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString loginKeyring = QStringLiteral("/org/freedesktop/secrets/collection/login");
constexpr int daemonWait = 10000;

// A secret as the Secret Service carries it: (session, parameters, value, content type).
struct Secret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

// The field order is the wire format, the D-Bus structure (oayays); the reading operator below
// must keep the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const Secret& secret) {
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Secret& secret) {
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

} // namespace

// Lets a Secret travel in a QVariant; its D-Bus marshalling is registered separately in unlock(),
// before the call that sends one.
Q_DECLARE_METATYPE(Secret)

qint64 SecretServiceDaemon::servingPid() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus || !bus->isServiceRegistered(secretService))
        return 0;
    const QDBusReply<uint> pid = bus->servicePid(secretService);
    return pid.isValid() ? qint64(pid.value()) : 0;
}

bool SecretServiceDaemon::isLocked() {
    QDBusInterface keyring(secretService, loginKeyring,
                           QStringLiteral("org.freedesktop.Secret.Collection"));
    const QVariant locked = keyring.property("Locked");
    // An invalid property means that no answer came. It counts as locked, so that a missing daemon
    // is not taken for an open keyring.
    return !locked.isValid() || locked.toBool();
}

bool SecretServiceDaemon::unlock() {
    if (servingPid() == 0)
        return startUnlocked();
    // What the password prompt does when the member types the password: the same daemon goes
    // on, unlocked.
    qDBusRegisterMetaType<Secret>();
    QDBusInterface service(secretService, servicePath,
                           QStringLiteral("org.freedesktop.Secret.Service"));
    const QDBusMessage opened = service.call(QStringLiteral("OpenSession"), QStringLiteral("plain"),
                                             QVariant::fromValue(QDBusVariant(QString())));
    // OpenSession answers with the algorithm's output and the session's path; the secret sent
    // below must name that path.
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() != 2)
        return false;
    const auto session = qvariant_cast<QDBusObjectPath>(opened.arguments().at(1));
    QDBusInterface internal(
        secretService, servicePath,
        QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"));
    const QDBusMessage unlocked = internal.call(
        QStringLiteral("UnlockWithMasterPassword"),
        QVariant::fromValue(QDBusObjectPath(loginKeyring)),
        QVariant::fromValue(Secret{session, {}, password, QStringLiteral("text/plain")}));
    // Closed before the result is judged, so that the session ends whether or not the unlocking
    // worked.
    QDBusInterface(secretService, session.path(), QStringLiteral("org.freedesktop.Secret.Session"))
        .call(QStringLiteral("Close"));
    return unlocked.type() == QDBusMessage::ReplyMessage && !isLocked();
}

bool SecretServiceDaemon::startUnlocked() {
    QProcess daemon;
    daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon.setStandardOutputFile(QProcess::nullDevice());
    daemon.start(QStringLiteral("gnome-keyring-daemon"),
                 {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!daemon.waitForStarted(daemonWait))
        return false;
    // The daemon reads the password up to the end of its input, so the channel must be closed
    // before it can go on.
    daemon.write(password);
    daemon.closeWriteChannel();
    // The process started here exits once the daemon runs in the background, so its exit code does
    // not yet mean that the bus name is taken; hence the wait below.
    if (!daemon.waitForFinished(daemonWait) || daemon.exitCode() != 0)
        return false;
    return QTest::qWaitFor([] { return servingPid() != 0; }, daemonWait) && !isLocked();
}

bool SecretServiceDaemon::kill() {
    const qint64 pid = servingPid();
    if (pid == 0 || ::kill(pid_t(pid), SIGKILL) != 0)
        return false;
    // Waits for a different pid rather than for 0, as a new daemon may take the name at once.
    return QTest::qWaitFor([pid] { return servingPid() != pid; }, daemonWait);
}
