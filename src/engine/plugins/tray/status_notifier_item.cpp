/*
 * Keeps the state of a tray icon that a panel's host reads as D-Bus properties, and turns the
 * host's activation into a listener call. Each setter stores its value before it emits the
 * matching signal, so a host that reads the property in response finds the new one. The other
 * calls a host can make are accepted and do nothing.
 */
#include "status_notifier_item.h"

#include "tray_icon_listeners.h"

#include <QDBusArgument>
#include <QDBusMetaType>

namespace {
const QString appTitle = QStringLiteral("Velmora");

void registerTypes() {
    // Runs once per process. The tool tip contains a list of images, and Qt D-Bus needs the
    // element's signature even when that list is empty, so the image types are registered too.
    static const bool registered = [] {
        qDBusRegisterMetaType<StatusNotifierImage>();
        qDBusRegisterMetaType<QList<StatusNotifierImage>>();
        qDBusRegisterMetaType<StatusNotifierToolTip>();
        return true;
    }();
    Q_UNUSED(registered)
}
} // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip) {
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.images << toolTip.title << toolTip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip) {
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.images >> toolTip.title >> toolTip.text;
    argument.endStructure();
    return argument;
}

StatusNotifierItem::StatusNotifierItem(TrayIconListeners& listeners, QString iconName,
                                       const QString& menuPath, QObject* parent)
    : QObject(parent)
    , m_listeners(listeners)
    , m_iconName(std::move(iconName))
    , m_menu(menuPath) {
    // Before the object is exported: its properties are of these types.
    registerTypes();
}

void StatusNotifierItem::setActive(bool active) {
    // Repeating the current state sends no signal, so hosts are not made to update for nothing.
    if (active == m_active)
        return;
    m_active = active;
    emit NewStatus(status());
}

// Unlike the other setters this one does not compare, so every call announces a new icon, even
// with the same images.
void StatusNotifierItem::setIconImages(const QList<StatusNotifierImage>& images) {
    m_images = images;
    emit NewIcon();
}

void StatusNotifierItem::setToolTipText(const QString& text) {
    if (text == m_toolTipText)
        return;
    m_toolTipText = text;
    emit NewToolTip();
}

// The click's position is ignored; listeners learn only that the icon was activated.
void StatusNotifierItem::Activate(int, int) {
    m_listeners.notifyActivatedLater();
}

void StatusNotifierItem::SecondaryActivate(int, int) {
}

void StatusNotifierItem::ContextMenu(int, int) {
}

void StatusNotifierItem::Scroll(int, const QString&) {
}

QString StatusNotifierItem::category() const {
    return QStringLiteral("ApplicationStatus");
}

QString StatusNotifierItem::id() const {
    return QStringLiteral("velmora");
}

QString StatusNotifierItem::title() const {
    return appTitle;
}

QString StatusNotifierItem::status() const {
    return m_active ? QStringLiteral("Active") : QStringLiteral("Passive");
}

// The order follows the structure: no icon name, no images, the fixed title, then the text from
// setToolTipText.
StatusNotifierToolTip StatusNotifierItem::toolTip() const {
    return {{}, {}, appTitle, m_toolTipText};
}
