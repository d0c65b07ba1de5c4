/*
 * Serves a flat list of tray entries as a two-level com.canonical.dbusmenu tree and passes clicks
 * on it back to the listeners. setItems replaces the entries, raises the revision and announces
 * it; the host's reads are then answered from the stored entries, with the property maps built
 * afresh on each call. Reads look ids up through propertiesOf and events through handle, and both
 * treat the root as a known id without an entry of its own. The streaming operators define the
 * wire format, so their types are registered in the constructor, before a host can call anything.
 */
#include "dbus_menu.h"

#include "tray_icon_listeners.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QGuiApplication>

namespace {
const int rootId = 0;

void registerTypes() {
    // The initialiser of a function's static runs on the first call only, so further menus skip
    // the registration. The list types need their own registration beside that of their elements.
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusMenuLayoutItem>();
        qDBusRegisterMetaType<DBusMenuItemProperties>();
        qDBusRegisterMetaType<QList<DBusMenuItemProperties>>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<QList<DBusMenuEvent>>();
        return true;
    }();
    Q_UNUSED(registered)
}

// An underscore in a label marks the next letter as the entry's access key; a real one is doubled.
QString labelOf(const QString& text) {
    // "save_as" is sent as "save__as", which the host draws with a single underscore and no access
    // key.
    return QString(text).replace(QLatin1Char('_'), QStringLiteral("__"));
}

// An empty list of names means no filter. Names the entry lacks are dropped without an error, so a
// caller that must report them, as GetProperty does, has to check the result itself.
QVariantMap only(const QVariantMap& properties, const QStringList& names) {
    if (names.isEmpty())
        return properties;
    QVariantMap asked;
    for (const QString& name : names) {
        if (properties.contains(name))
            asked.insert(name, properties.value(name));
    }
    return asked;
}
} // namespace

// The order of the fields is the wire order and has to stay the same here, in the reading operator
// and in the D-Bus signature. The same holds for the other two pairs below.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item) {
    argument.beginStructure();
    argument << item.id << item.properties << item.children;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties >> item.children;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event) {
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event) {
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

DBusMenu::DBusMenu(TrayIconListeners& listeners, QObject* parent)
    : QObject(parent)
    , m_listeners(listeners) {
    // Before the object is exported: its methods take and give these types.
    registerTypes();
}

// Ids run on from menu to menu: two entries get 1 and 2, and the two of the next menu get 3 and 4.
// Resetting m_nextId would let a late click on the old entry 1 reach the new one.
void DBusMenu::setItems(const QList<TrayMenuItem>& items) {
    m_entries.clear();
    for (const TrayMenuItem& item : items)
        m_entries.append({m_nextId++, item});
    // The revision is raised before the signal goes out, so a host that answers it with GetLayout
    // gets the number just announced. The first menu is announced as 2. Naming the root as parent
    // marks the whole tree as changed.
    emit LayoutUpdated(++m_revision, rootId);
}

uint DBusMenu::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                         DBusMenuLayoutItem& layout) {
    const std::optional<QVariantMap> properties = propertiesOf(parentId, propertyNames);
    if (!properties) {
        // After an error reply Qt D-Bus no longer sends the return value, so the revision returned
        // here only completes the function.
        refuseUnknown(parentId);
        return m_revision;
    }
    layout = {parentId, *properties, {}};
    // Only the root has children; a depth of 0 asks for none, -1 for all.
    if (parentId == rootId && recursionDepth != 0) {
        for (const Entry& entry : std::as_const(m_entries)) {
            // The id comes from m_entries itself, so propertiesOf has a value here whatever names
            // are asked for.
            const DBusMenuLayoutItem child{entry.id, *propertiesOf(entry.id, propertyNames), {}};
            // Children travel as an array of variants, so each entry is wrapped rather than
            // appended as a plain structure.
            layout.children.append(QVariant::fromValue(child));
        }
    }
    return m_revision;
}

QList<DBusMenuItemProperties> DBusMenu::GetGroupProperties(const QList<int>& ids,
                                                           const QStringList& propertyNames) {
    QList<int> asked = ids;
    // No ids ask for every entry.
    if (asked.isEmpty()) {
        asked.append(rootId);
        for (const Entry& entry : std::as_const(m_entries))
            asked.append(entry.id);
    }
    QList<DBusMenuItemProperties> found;
    // Unknown ids are left out instead of failing the call: with one entry of id 5, asking for 0,
    // 5 and 99 returns two results.
    for (const int id : std::as_const(asked)) {
        if (const std::optional<QVariantMap> properties = propertiesOf(id, propertyNames))
            found.append({id, *properties});
    }
    return found;
}

QDBusVariant DBusMenu::GetProperty(int id, const QString& name) {
    const std::optional<QVariantMap> properties = propertiesOf(id, {name});
    if (!properties) {
        refuseUnknown(id);
        return {};
    }
    // A known entry can still lack the property: the root has no label, for example. That gets an
    // error of its own, since an empty variant would look like a value.
    if (!properties->contains(name)) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No property ") + name);
        return {};
    }
    return QDBusVariant(properties->value(name));
}

void DBusMenu::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    if (!handle(id, eventId))
        refuseUnknown(id);
}

QList<int> DBusMenu::EventGroup(const QList<DBusMenuEvent>& events) {
    QList<int> idErrors;
    // Each event is handled by itself, so one stale id does not keep the others from their
    // listeners. Unknown ids go back in the result and cause no error reply.
    for (const DBusMenuEvent& event : events) {
        if (!handle(event.id, event.eventId))
            idErrors.append(event.id);
    }
    return idErrors;
}

bool DBusMenu::AboutToShow(int) {
    return false;
}

QList<int> DBusMenu::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    for (const int id : ids) {
        if (!isKnown(id))
            idErrors.append(id);
    }
    // The returned list would name the entries to read again, and there are none; unknown ids
    // travel separately in idErrors.
    return {};
}

QString DBusMenu::textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                 : QStringLiteral("ltr");
}

bool DBusMenu::isKnown(int id) const {
    // No names means no filter, so the result depends on the id alone. The root counts as known.
    return propertiesOf(id, {}).has_value();
}

std::optional<QVariantMap> DBusMenu::propertiesOf(int id, const QStringList& names) const {
    // The "submenu" value tells the host that the root has children to lay out.
    if (id == rootId)
        return only({{QStringLiteral("children-display"), QStringLiteral("submenu")}}, names);
    for (const Entry& entry : m_entries) {
        if (entry.id == id) {
            return only({{QStringLiteral("label"), labelOf(entry.item.text)},
                         {QStringLiteral("enabled"), entry.item.enabled}},
                        names);
        }
    }
    return std::nullopt;
}

// The result tells whether the id is known, not whether anything happened: hovering over an entry
// or clicking a disabled one also gives true. Listeners receive the id of the TrayMenuItem, not
// the D-Bus id the host sent.
bool DBusMenu::handle(int id, const QString& eventId) {
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.id != id)
            continue;
        // A host may still report a click on an entry it shows disabled.
        if (eventId == QStringLiteral("clicked") && entry.item.enabled)
            m_listeners.notifyMenuItemLater(entry.item.id);
        return true;
    }
    return id == rootId;
}

// Call this only while a D-Bus call is being handled, because the error answers the current
// message.
void DBusMenu::refuseUnknown(int id) {
    sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu entry %1").arg(id));
}
