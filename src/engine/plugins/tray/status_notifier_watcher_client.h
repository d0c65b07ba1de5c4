#pragma once

#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

// The item's side of the session's org.kde.StatusNotifierWatcher: it registers the item with the
// watcher, again with every watcher that takes the name later (panels restart theirs), and
// follows whether a host that shows items is registered with it, from the watcher's signals and
// its name's owner, so that asking costs no call.
class StatusNotifierWatcherClient : public QObject {
    Q_OBJECT
public:
    explicit StatusNotifierWatcherClient(QObject* parent = nullptr);

    // Waits for the watcher's first answer if it has not come yet; never afterwards.
    bool isHostRegistered() const;
    // The bus name whose item the watcher should know; empty for none. The watcher forgets an
    // item on its own once the name leaves the bus.
    void setItemService(const QString& service);

private slots:
    // Connected by name: Qt D-Bus connects signals of the bus only to slots.
    void hostRegistered();
    void hostUnregistered();

private:
    void watcherOwnerChanged(const QString& newOwner);
    // The answer comes later; until then the last one known counts.
    void askWhetherAHostIsRegistered();
    void answered(QDBusPendingCallWatcher* question);
    void settle(bool hostRegistered);
    void registerItem();

    QDBusServiceWatcher m_watcherName;
    QString m_itemService;
    bool m_hostRegistered = false;
    bool m_known = false;
    // The newest question; an older one's answer is out of date.
    QDBusPendingCallWatcher* m_question = nullptr;
};
