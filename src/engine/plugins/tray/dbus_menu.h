#pragma once

#include "platform/tray_icon.h"

#include <QDBusContext>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class QDBusArgument;
class TrayIconListeners;

// One entry of a com.canonical.dbusmenu layout, D-Bus "(ia{sv}av)": its id, its properties and
// its children, each a variant holding another such entry.
struct DBusMenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QVariantList children;
};

// An entry's id and properties, D-Bus "(ia{sv})".
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};

// What the member did to an entry, D-Bus "(isvu)": "clicked", "hovered", "opened", "closed".
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event);

Q_DECLARE_METATYPE(DBusMenuLayoutItem)
Q_DECLARE_METATYPE(DBusMenuItemProperties)
Q_DECLARE_METATYPE(DBusMenuEvent)

// The tray icon's menu as a com.canonical.dbusmenu object, which the panel's host shows: a root
// (id 0) whose children are the items. Every menu set gets ids of its own, so that a click the
// host reports for an item of the menu before goes to no item of the new one. Its public slots,
// signals and properties are the D-Bus interface.
class DBusMenu : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version CONSTANT)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status CONSTANT)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath CONSTANT)
public:
    static inline const QString path = QStringLiteral("/MenuBar");

    explicit DBusMenu(TrayIconListeners& listeners, QObject* parent = nullptr);

    void setItems(const QList<TrayMenuItem>& items);

public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   DBusMenuLayoutItem& layout);
    QList<DBusMenuItemProperties> GetGroupProperties(const QList<int>& ids,
                                                     const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    // The ids that name no entry.
    QList<int> EventGroup(const QList<DBusMenuEvent>& events);
    // Whether the host should read the layout again before it shows the entry: never, since
    // every change is announced.
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

signals:
    void LayoutUpdated(uint revision, int parent);

private:
    struct Entry {
        int id;
        TrayMenuItem item;
    };

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    bool isKnown(int id) const;
    // Null for an id that names no entry.
    std::optional<QVariantMap> propertiesOf(int id, const QStringList& names) const;
    // Whether `id` names an entry.
    bool handle(int id, const QString& eventId);
    void refuseUnknown(int id);

    TrayIconListeners& m_listeners;
    QList<Entry> m_entries;
    int m_nextId = 1;
    uint m_revision = 1;
};
