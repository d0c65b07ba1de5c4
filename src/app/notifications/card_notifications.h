#pragma once

#include "platform/desktop_notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

// What the card tells the member on the desktop while its window is not in front: points
// credited, counting paused because the game was detected, counting resumed. One notification,
// replaced in place: the tray icon's when the app has one, else the desktop's own. Nothing while
// the window is active, nor when the member turned notifications off in the preference file.
class CardNotifications : public QObject {
    Q_OBJECT
public:
    // The flag in the preference file; notifications are on without it.
    static inline const QString enabledKey = QStringLiteral("notifications/enabled");

    static QString pointsCreditedText(qint64 gained, qint64 total);
    static const QString& countingPausedText();
    static const QString& countingResumedText();

    explicit CardNotifications(QObject* parent = nullptr);

public slots:
    // `gained` points were added, making `total`; nothing is said of a claim that added none.
    void pointsCredited(qint64 gained, qint64 total);
    void countingPaused();
    void countingResumed();

private:
    void notify(const QString& text);
    QCoro::Task<void> showUnlessSilenced(QString text);
    bool isWindowInFront() const;

    DesktopNotifier m_notifier;
};
