#pragma once

#include <QObject>
#include <QString>

// The runner's notification on the desktop: one notification titled "Velmora" through
// org.freedesktop.Notifications, replaced in place as its text changes. Every text also goes
// to the log, with or without a notification service.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Velmora");

    explicit DesktopNotifier(QObject* parent = nullptr);

    // Whether the session bus has a notification service.
    bool isAvailable() const;
    void show(const QString& text);
    // Takes the notification away; nothing is shown afterwards.
    void close();

private:
    uint _id = 0;
    bool _closed = false;
};
