/*
 * Acts as a desktop panel on the session bus: it registers as a status notifier host, reads the
 * properties and menus of tray items and clicks their entries. It uses a bus connection of its
 * own, and its requests go through call(), which waits in a local event loop. Replies with nested
 * structures arrive as QDBusArgument, a cursor that must be read in the order of the wire format.
 * Signals from items arrive at the slots connected in the constructor.
 */
#include "panel_host.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>

PanelHost::PanelHost() {
    // Numbers the hosts of this process, as both names must be unique. The second host of process
    // 4321 is "org.kde.StatusNotifierHost-4321-2".
    static int count = 0;
    ++count;
    m_connectionName = QStringLiteral("velmora-panel-host-%1").arg(count);
    m_serviceName = QStringLiteral("org.kde.StatusNotifierHost-%1-%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(count);
    m_bus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName));
    m_bus->registerService(m_serviceName);
    // The empty service name matches any sender, so signals from every item on the bus arrive
    // here.
    m_bus->connect({}, itemPath, itemInterface, QStringLiteral("NewStatus"), this,
                   SLOT(newStatus(QString)));
    m_bus->connect({}, itemPath, itemInterface, QStringLiteral("NewIcon"), this, SLOT(newIcon()));
    m_bus->connect({}, itemPath, itemInterface, QStringLiteral("NewToolTip"), this,
                   SLOT(newToolTip()));
    m_bus->connect({}, {}, menuInterface, QStringLiteral("LayoutUpdated"), this,
                   SLOT(layoutUpdated(uint, int)));
    // Once the bus answers, it has every match above.
    call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
}

PanelHost::~PanelHost() {
    // The connection closes only when this handle and Qt's own entry under the name are both gone.
    m_bus.reset();
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool PanelHost::registerWithWatcher() {
    // An error or a timeout comes back as an error message, which counts as not registered.
    return call(QStringLiteral("org.kde.StatusNotifierWatcher"),
                QStringLiteral("/StatusNotifierWatcher"),
                QStringLiteral("org.kde.StatusNotifierWatcher"),
                QStringLiteral("RegisterStatusNotifierHost"), {m_serviceName})
               .type() == QDBusMessage::ReplyMessage;
}

// Running an event loop instead of blocking lets an item in this same thread answer. It also means
// that other events, the signal slots among them, can be handled before this returns. After five
// seconds without an answer the reply is an error.
QDBusMessage PanelHost::call(const QString& service, const QString& path, const QString& interface,
                             const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    QDBusPendingCallWatcher watcher(m_bus->asyncCall(message, 5000));
    QEventLoop loop;
    connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (!watcher.isFinished())
        loop.exec();
    return watcher.reply();
}

QVariant PanelHost::property(const QString& service, const QString& path, const QString& interface,
                             const QString& name) {
    const QDBusMessage reply =
        call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
             QStringLiteral("Get"), {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get wraps its value in a D-Bus variant, which is taken off here; a failed call gives an
    // invalid QVariant.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QVariant PanelHost::itemProperty(const QString& service, const QString& name) {
    return property(service, itemPath, itemInterface, name);
}

QStringList PanelHost::toolTip(const QString& service) {
    const QVariant value = itemProperty(service, QStringLiteral("ToolTip"));
    // A failed read or a value of a simple type ends here, with an empty list rather than two
    // empty texts.
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return {};
    const QDBusArgument argument = value.value<QDBusArgument>();
    QString iconName, title, text;
    argument.beginStructure();
    argument >> iconName;
    // Called only to move the cursor past the icon's images; without it the title would be read
    // from the wrong place.
    pixmapsOf(argument);
    argument >> title >> text;
    argument.endStructure();
    return {title, text};
}

PanelHost::MenuEntry PanelHost::menu(const QString& service, uint* revision) {
    // Asks from the root entry 0 down to any depth, with no filter on the properties. On failure
    // the result has id -1 and `revision` keeps its value.
    const QDBusMessage reply = call(service, menuPath(service), menuInterface,
                                    QStringLiteral("GetLayout"), {0, -1, QStringList()});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return {-1, {}, {}};
    if (revision)
        *revision = reply.arguments()[0].toUInt();
    return menuEntryOf(reply.arguments()[1].value<QDBusArgument>());
}

QDBusMessage PanelHost::clickMenuEntry(const QString& service, int id) {
    // The last two arguments are the event's data and its timestamp, which a click leaves at zero.
    return call(service, menuPath(service), menuInterface, QStringLiteral("Event"),
                {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
}

QList<PanelHost::Pixmap> PanelHost::pixmapsOf(const QDBusArgument& argument) {
    QList<Pixmap> pixmaps;
    argument.beginArray();
    while (!argument.atEnd()) {
        Pixmap pixmap;
        argument.beginStructure();
        argument >> pixmap.width >> pixmap.height >> pixmap.argb;
        argument.endStructure();
        pixmaps.append(pixmap);
    }
    argument.endArray();
    return pixmaps;
}

// Reads one entry and calls itself for each child. Children come wrapped in variants because a
// D-Bus signature cannot contain itself; an entry with an empty child array ends the recursion.
PanelHost::MenuEntry PanelHost::menuEntryOf(const QDBusArgument& argument) {
    MenuEntry entry;
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        entry.children.append(menuEntryOf(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    return entry;
}

QStringList PanelHost::MenuEntry::childLabels() const {
    QStringList labels;
    // A child without a label, such as a separator, gives an empty string, so positions match
    // those in `children`.
    for (const MenuEntry& child : children)
        labels.append(child.properties.value(QStringLiteral("label")).toString());
    return labels;
}

QList<bool> PanelHost::MenuEntry::childrenEnabled() const {
    QList<bool> enabled;
    // An absent property counts as enabled, since the menu protocol lets a sender omit default
    // values.
    for (const MenuEntry& child : children)
        enabled.append(child.properties.value(QStringLiteral("enabled"), true).toBool());
    return enabled;
}

// Asks the item every time, so each menu request costs an extra round trip; the path is empty when
// the property cannot be read.
QString PanelHost::menuPath(const QString& service) {
    return itemProperty(service, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
}
