/*
 * Joins an item, its menu, a watcher client and a notifier into one tray icon on the session bus.
 * The constructor exports the item and the menu, but only setVisible gives the watcher client a
 * service name, so both objects can answer before the item is made known. Activations and menu
 * clicks meet in the shared m_listeners.
 */
#include "status_notifier_tray_icon.h"

#include "notification_image.h"
#include "platform/log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QImage>

namespace {
// The icon the app installs in the desktop's icon theme.
const QString iconName = QStringLiteral(VELMORA_APP_ID);

QString nextServiceName() {
    // The items' naming convention: the process, and the icon's number within it.
    static int count = 0;
    // In process 4242 the first icon gets org.kde.StatusNotifierItem-4242-1 and the second ends in
    // -2. The count never goes back, so icons of one process do not share a name.
    return QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(++count);
}

// A failure, such as a path already taken on this connection, is only logged; the icon is still
// constructed.
void exportObject(const QString& path, QObject* object) {
    if (!QDBusConnection::sessionBus().registerObject(path, object,
                                                      QDBusConnection::ExportAllContents))
        qCWarning(lcEngine).noquote() << QStringLiteral("⚠️ The tray icon cannot offer ") +
                                             path + QStringLiteral(" on the session bus");
}

void withdrawObject(const QString& path, QObject* object) {
    // Another icon of the process may hold the path.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.objectRegisteredAt(path) == object)
        bus.unregisterObject(path);
}
} // namespace

// The item and the menu keep references to m_listeners, so it has to stay declared before them: it
// is then constructed first and destroyed last.
StatusNotifierTrayIcon::StatusNotifierTrayIcon(QObject* parent)
    : QObject(parent)
    , m_item(m_listeners, iconName, DBusMenu::path)
    , m_menu(m_listeners)
    , m_notifier(QStringLiteral("velmora"))
    , m_serviceName(nextServiceName()) {
    // setIcon hands the notifier this type inside a QVariant, which Qt D-Bus can only send once
    // the type is registered.
    qDBusRegisterMetaType<NotificationImage>();
    exportObject(StatusNotifierItem::path, &m_item);
    exportObject(DBusMenu::path, &m_menu);
    m_notifier.setIcon(iconName);
}

StatusNotifierTrayIcon::~StatusNotifierTrayIcon() {
    // Hiding comes first, so that the service name is given up while both objects still answer at
    // their paths.
    setVisible(false);
    withdrawObject(DBusMenu::path, &m_menu);
    withdrawObject(StatusNotifierItem::path, &m_item);
}

bool StatusNotifierTrayIcon::isAvailable() const {
    return m_watcher.isHostRegistered();
}

void StatusNotifierTrayIcon::setIcon(const QString& imageFile) {
    const QImage image(imageFile);
    if (image.isNull())
        qCWarning(lcEngine).noquote()
            << QStringLiteral("⚠️ The tray icon's image cannot be read: ") + imageFile;
    // An unreadable file also clears the earlier images: sizesOf returns an empty list for a null
    // image, which leaves hosts the theme's icon name.
    m_item.setIconImages(StatusNotifierImage::sizesOf(image));
    m_notifier.setIcon(
        iconName, image.isNull() ? QVariant() : QVariant::fromValue(NotificationImage::of(image)));
}

void StatusNotifierTrayIcon::setToolTip(const QString& toolTip) {
    m_item.setToolTipText(toolTip);
}

void StatusNotifierTrayIcon::setMenu(const QList<TrayMenuItem>& items) {
    m_menu.setItems(items);
}

void StatusNotifierTrayIcon::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (visible) {
        // Another icon of this process holding the name leaves the connection's own.
        m_ownsServiceName = bus.registerService(m_serviceName);
        // The status is set before the watcher client gets the service, so a host that reads the
        // item at once finds it active.
        m_item.setActive(true);
        // Without a name of its own the item is still reachable under the connection's unique
        // name, which has a form like ":1.42".
        m_watcher.setItemService(m_ownsServiceName ? m_serviceName : bus.baseService());
        return;
    }
    m_item.setActive(false);
    m_watcher.setItemService({});
    // Only a name this icon obtained is released; otherwise hiding it could take the name from its
    // holder on the same connection.
    if (m_ownsServiceName)
        bus.unregisterService(m_serviceName);
    m_ownsServiceName = false;
}

void StatusNotifierTrayIcon::showMessage(const QString& title, const QString& text) {
    m_notifier.show(title, text);
}

void StatusNotifierTrayIcon::addListener(TrayIconListener* listener) {
    m_listeners.add(listener);
}

void StatusNotifierTrayIcon::removeListener(TrayIconListener* listener) {
    m_listeners.remove(listener);
}
