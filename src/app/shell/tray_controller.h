#pragma once

#include "platform/tray_icon.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class MyCardScreen;
class WindowManager;

// The app's icon in the notification area for as long as the card screen lives: its tooltip
// says the card's state, its menu opens the card, stops online and quits. It also decides
// whether closing the window only hides it: while the card session counts, the desktop shows
// the icon to bring the window back, and the member has not turned hiding off.
class TrayController : public QObject, public TrayIconListener {
    Q_OBJECT
public:
    // The flag in the preference file; the window hides on close without it.
    static inline const QString hideOnCloseKey = QStringLiteral("window/hideOnClose");
    // Set once the member was told that a closed window keeps the session going.
    static inline const QString hiddenNoticeShownKey = QStringLiteral("window/hiddenNoticeShown");
    static inline const QString openItem = QStringLiteral("open");
    static inline const QString stopOnlineItem = QStringLiteral("stopOnline");
    static inline const QString quitItem = QStringLiteral("quit");

    static const QString& hiddenNoticeText();
    // "ออนไลน์ · 12,506 พ้อย" on the card, "ในเกม" while the player is in the game, "ออฟไลน์"
    // otherwise; the points are left out while none are known.
    static QString toolTipText(bool online, bool inGame, std::optional<qint64> points);

    // `quit` runs the app's close sequence; `iconFile` is the PNG the icon shows.
    TrayController(TrayIcon& trayIcon, MyCardScreen& screen, WindowManager& windowManager,
                   std::function<void()> quit, const QString& iconFile, QObject* parent = nullptr);
    ~TrayController() override;

    // Whether a close of the window should hide it instead of ending the app.
    QCoro::Task<bool> hidesWindowOnClose();
    // The window was hidden on close: the first time ever, the member is told how to quit.
    QCoro::Task<void> windowHidden();

    void onTrayIconActivated() override;
    void onTrayMenuItemTriggered(const QString& id) override;

private:
    bool isOnline() const;
    void update();
    void openCard();

    TrayIcon& m_trayIcon;
    MyCardScreen& m_screen;
    WindowManager& m_windowManager;
    std::function<void()> m_quit;
    // The newest balance: the record's, then the realtime link's and the claims'.
    std::optional<qint64> m_points;
    std::optional<qint64> m_recordPoints;
    QString m_toolTip;
    std::optional<bool> m_menuOnline;
};
