#pragma once

#include "status_notifier_image.h"

#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QString>

class QDBusArgument;
class TrayIconListeners;

// A StatusNotifierItem's tool tip, D-Bus "(sa(iiay)ss)": an icon (none here), a title and the
// text below it.
struct StatusNotifierToolTip {
    QString iconName;
    QList<StatusNotifierImage> images;
    QString title;
    QString text;
};

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip);

Q_DECLARE_METATYPE(StatusNotifierToolTip)

// The app's org.kde.StatusNotifierItem object, what a panel's host reads and calls: the icon (by
// its theme name and as images), the tool tip, whether to show it, and the menu's object. Its
// public slots, signals and properties are the D-Bus interface.
class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category CONSTANT)
    Q_PROPERTY(QString Id READ id CONSTANT)
    Q_PROPERTY(QString Title READ title CONSTANT)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QString IconName READ iconName CONSTANT)
    Q_PROPERTY(QList<StatusNotifierImage> IconPixmap READ iconPixmap)
    Q_PROPERTY(StatusNotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(QDBusObjectPath Menu READ menu CONSTANT)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu CONSTANT)
public:
    static inline const QString path = QStringLiteral("/StatusNotifierItem");
    static inline const QString interface = QStringLiteral("org.kde.StatusNotifierItem");

    // `iconName` is the installed icon's; `menuPath` the menu object's on the same connection.
    StatusNotifierItem(TrayIconListeners& listeners, QString iconName, const QString& menuPath,
                       QObject* parent = nullptr);

    // Active items are shown, passive ones may be hidden by the host; it starts passive.
    void setActive(bool active);
    void setIconImages(const QList<StatusNotifierImage>& images);
    void setToolTipText(const QString& text);

public slots:
    // A click on the icon (or the keyboard's activation).
    void Activate(int x, int y);
    // A middle click, which asks for nothing here.
    void SecondaryActivate(int x, int y);
    // Asked only by hosts that cannot show the menu object themselves; this item has no menu
    // of its own to pop up without widgets.
    void ContextMenu(int x, int y);
    // The wheel over the icon, which changes nothing here.
    void Scroll(int delta, const QString& orientation);

signals:
    void NewIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

private:
    QString category() const;
    QString id() const;
    QString title() const;
    QString status() const;
    QString iconName() const { return m_iconName; }
    QList<StatusNotifierImage> iconPixmap() const { return m_images; }
    StatusNotifierToolTip toolTip() const;
    QDBusObjectPath menu() const { return m_menu; }
    bool itemIsMenu() const { return false; }

    TrayIconListeners& m_listeners;
    QString m_iconName;
    QDBusObjectPath m_menu;
    bool m_active = false;
    QList<StatusNotifierImage> m_images;
    QString m_toolTipText;
};
