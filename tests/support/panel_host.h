#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class QDBusArgument;

// A panel's host on a connection of its own: it registers with the watcher, reads and calls the
// tray items and their menus over the bus and hears their signals, as a desktop's does. Each
// call waits for its answer in the loop, which an item in the same process needs to answer.
class PanelHost : public QObject {
    Q_OBJECT
public:
    static inline const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
    static inline const QString itemPath = QStringLiteral("/StatusNotifierItem");
    static inline const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

    struct Pixmap {
        int width = 0;
        int height = 0;
        QByteArray argb;
    };
    struct MenuEntry {
        int id = 0;
        QVariantMap properties;
        QList<MenuEntry> children;

        // The children's labels and whether each is enabled, as a menu shows them.
        QStringList childLabels() const;
        QList<bool> childrenEnabled() const;
    };

    PanelHost();
    ~PanelHost() override;

    bool registerWithWatcher();

    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments = {});
    // Invalid when it cannot be read.
    QVariant property(const QString& service, const QString& path, const QString& interface,
                      const QString& name);
    QVariant itemProperty(const QString& service, const QString& name);

    // The item's tool tip: its title and its text; empty when it cannot be read.
    QStringList toolTip(const QString& service);
    // The item's whole menu with the layout's revision; a root of id -1 when it cannot be read.
    MenuEntry menu(const QString& service, uint* revision = nullptr);
    // A click on the entry `id` of the item's menu.
    QDBusMessage clickMenuEntry(const QString& service, int id);

    // Read by hand from the bus's own types, not with the plug-in's.
    static QList<Pixmap> pixmapsOf(const QDBusArgument& argument);
    static MenuEntry menuEntryOf(const QDBusArgument& argument);

    QStringList statuses;
    int newIcons = 0;
    int newToolTips = 0;
    QList<uint> layoutRevisions;

private slots:
    void newStatus(const QString& status) { statuses.append(status); }
    void newIcon() { ++newIcons; }
    void newToolTip() { ++newToolTips; }
    void layoutUpdated(uint revision, int) { layoutRevisions.append(revision); }

private:
    QString menuPath(const QString& service);

    QString m_connectionName;
    QString m_serviceName;
    std::unique_ptr<QDBusConnection> m_bus;
};
