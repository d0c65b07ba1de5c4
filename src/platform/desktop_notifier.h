#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

class QDBusPendingCallWatcher;

// One desktop notification, titled "Velmora" unless told otherwise, replaced in place as its text
// changes: through org.freedesktop.Notifications on Linux; other systems get none. Every text also
// goes to the log, with or without a notification service.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Velmora");

    // `applicationName` is the sender the desktop shows beside the notification.
    explicit DesktopNotifier(QString applicationName, QObject* parent = nullptr);

    // Whether the session bus has a notification service.
    bool isAvailable() const;
    // The icon beside the notifications from the next one on: a theme icon's name, and the image
    // itself (the "image-data" hint's D-Bus value) for a desktop where that icon is not installed.
    void setIcon(const QString& iconName, const QVariant& imageData = {});
    void show(const QString& text);
    void show(const QString& summary, const QString& text);
    // Takes the notification away; nothing is shown afterwards.
    void close();

private:
    struct Notification {
        QString summary;
        QString text;
    };

    void send(const Notification& notification);
    void sent(QDBusPendingCallWatcher* watcher);

    QString m_applicationName;
    QString m_iconName;
    QVariant m_imageData;
    uint m_id = 0;
    bool m_closed = false;
    // The notification asked for and not yet answered: until the service names it, a second one
    // would stand beside it instead of replacing it.
    QDBusPendingCallWatcher* m_sending = nullptr;
    // The newest one that came while one was on its way; it follows once that is answered.
    std::optional<Notification> m_waiting;
};
