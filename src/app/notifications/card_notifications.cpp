/*
 * Shows desktop notifications about points and counting while the window is not in front. Each
 * slot picks a text and passes it to notify(), which starts a detached coroutine that reads the
 * member's setting and then shows the text through the tray icon or the notifier.
 */
#include "card_notifications.h"

#include "background/android_online_task_handler.h"
#include "platform/app_lifecycle.h"
#include "platform/event_loop.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/tray_icon.h"

#include <QPointer>

QString CardNotifications::pointsCreditedText(qint64 gained, qint64 total) {
    // The background session tells a claim in the same words.
    return AndroidOnlineTaskHandler::creditedText(gained, total);
}

const QString& CardNotifications::countingPausedText() {
    // The background session says the same while the member plays.
    return AndroidOnlineTaskHandler::inGameText;
}

const QString& CardNotifications::countingResumedText() {
    // Built on the first call, which avoids relying on onlineText being initialised earlier at
    // start-up; later calls return the same string.
    static const QString text =
        QStringLiteral("ออกจากเกมแล้ว • ") + AndroidOnlineTaskHandler::onlineText;
    return text;
}

CardNotifications::CardNotifications(QObject* parent)
    : QObject(parent)
    , m_notifier(QStringLiteral("velmora")) {
}

void CardNotifications::pointsCredited(qint64 gained, qint64 total) {
    if (gained > 0)
        notify(pointsCreditedText(gained, total));
}

void CardNotifications::countingPaused() {
    notify(countingPausedText());
}

void CardNotifications::countingResumed() {
    notify(countingResumedText());
}

void CardNotifications::notify(const QString& text) {
    if (!isWindowInFront())
        startDetached(showUnlessSilenced(text), QStringLiteral("Desktop notification"));
}

// The text is taken by value because the coroutine can outlive the caller's string while it waits.
QCoro::Task<void> CardNotifications::showUnlessSilenced(QString text) {
    QPointer<CardNotifications> self(this);
    // Stays true if the store fails, so an unreadable setting does not silence notifications.
    bool enabled = true;
    try {
        PreferenceStore* preferences = co_await PreferenceStore::get();
        // The member may have changed the file since it was last read.
        co_await preferences->reload();
        enabled = (co_await preferences->readFlag(enabledKey)).value_or(true);
    } catch (const StoreError& failure) {
        qCDebug(lcNotifications).noquote()
            << QStringLiteral("⚠️ Warning reading the notification setting: ") +
                   failure.message();
    }
    // The object may have been destroyed during the waits, so self is tested before any member is
    // used. The window is checked again because it may have come to the front meanwhile.
    if (!self || !enabled || isWindowInFront())
        co_return;
    // Windows notifies only through the tray icon's balloon.
    if (TrayIcon* trayIcon = TrayIcon::instance())
        trayIcon->showMessage(DesktopNotifier::title, text);
    else
        m_notifier.show(text);
}

bool CardNotifications::isWindowInFront() const {
    return AppLifecycle::instance().isResumed();
}
