/*
 * Turns the card screen's state into a tray icon's tooltip and menu, and answers the window's
 * close. The screen's signals and the realtime points stream feed one remembered balance and end
 * in update(), which sends the icon only what changed. Menu choices go the other way, to the
 * window, the screen or the quit callback. On a close, hidesWindowOnClose() gives the decision and
 * windowHidden() follows once the window is hidden. Both read the preference file across a
 * suspension, so they check that the controller still exists before they touch it again.
 */
#include "tray_controller.h"

#include "card/my_card_screen.h"
#include "helpers/card_format.h"
#include "platform/desktop_notifier.h"
#include "platform/event_loop.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/window_manager.h"
#include "services/socket_manager.h"

#include <QPointer>

namespace {
const QString openText = QStringLiteral("เปิดการ์ด");
const QString stopOnlineText = QStringLiteral("หยุดออนไลน์");
const QString quitText = QStringLiteral("ออกจาก Velmora");

// A preference that cannot be read counts as its default: the window must still close or hide.
QCoro::Task<std::optional<bool>> readFlag(QString key) {
    try {
        PreferenceStore* preferences = co_await PreferenceStore::get();
        // The member may have changed the file since it was last read.
        co_await preferences->reload();
        // An empty result stands for a flag that is not set as well as for a failed read, so each
        // caller picks its own default with value_or.
        co_return co_await preferences->readFlag(key);
    } catch (const StoreError& failure) {
        qCWarning(lcShell).noquote() << QStringLiteral("⚠️ Warning reading ") + key +
                                            QStringLiteral(": ") + failure.message();
    }
    co_return std::nullopt;
}
} // namespace

const QString& TrayController::hiddenNoticeText() {
    static const QString text =
        QStringLiteral("Velmora ยังออนไลน์และสะสมแต้มอยู่ที่ไอคอนในถาดระบบ • เลือก \"ออกจาก Velmora\" "
                       "ที่เมนูของไอคอนเพื่อปิดโปรแกรม");
    return text;
}

QString TrayController::toolTipText(bool online, bool inGame, std::optional<qint64> points) {
    if (!online)
        return QStringLiteral("ออฟไลน์");
    // The game state wins over the balance: online, in the game and with 12506 points still reads
    // as in the game.
    if (inGame)
        return QStringLiteral("ในเกม");
    if (!points)
        return QStringLiteral("ออนไลน์");
    return QStringLiteral("ออนไลน์ · %1 พ้อย").arg(CardFormat::groupThousands(*points));
}

TrayController::TrayController(TrayIcon& trayIcon, MyCardScreen& screen,
                               WindowManager& windowManager, std::function<void()> quit,
                               const QString& iconFile, QObject* parent)
    : QObject(parent)
    , m_trayIcon(trayIcon)
    , m_screen(screen)
    , m_windowManager(windowManager)
    , m_quit(std::move(quit)) {
    connect(&screen, &MyCardScreen::statusChanged, this, &TrayController::update);
    connect(&screen, &MyCardScreen::sessionChanged, this, [this] {
        // Every heartbeat brings the record again: its balance counts when it changed, not over
        // a newer one the realtime link or a claim told in between.
        const std::optional<qint64> recordPoints =
            m_screen.playerData() ? m_screen.playerData()->shopPoints() : std::nullopt;
        // With a record of 100 and then 130 from the realtime link, the next heartbeat's 100
        // equals the last record and 130 stays; a record of 150 would replace it.
        if (recordPoints && recordPoints != m_recordPoints)
            m_points = recordPoints;
        // Stored even when empty, so the first balance after a record without one counts as
        // changed.
        m_recordPoints = recordPoints;
        update();
    });
    connect(&screen, &MyCardScreen::pointsCredited, this, [this](qint64, qint64 total) {
        m_points = total;
        update();
    });
    SocketManager::instance().onlineUserShopPointsStream().listen(this, [this](const int& points) {
        m_points = points;
        update();
    });
    m_trayIcon.addListener(this);
    m_trayIcon.setIcon(iconFile);
    // The tooltip and the menu are in place before the icon becomes visible.
    update();
    m_trayIcon.setVisible(true);
}

TrayController::~TrayController() {
    m_trayIcon.removeListener(this);
    m_trayIcon.setVisible(false);
}

QCoro::Task<bool> TrayController::hidesWindowOnClose() {
    // The checks that need no file come first: offline or without a tray, the preference is not
    // read at all.
    if (!isOnline() || !m_trayIcon.isAvailable())
        co_return false;
    QPointer<TrayController> self(this);
    const bool enabled = (co_await readFlag(hideOnCloseKey)).value_or(true);
    // The session may have ended while the file was read, so the state is asked again; self comes
    // first because isOnline() uses members.
    co_return self&& enabled&& isOnline();
}

QCoro::Task<void> TrayController::windowHidden() {
    QPointer<TrayController> self(this);
    if ((co_await readFlag(hiddenNoticeShownKey)).value_or(false) || !self)
        co_return;
    // Shown before the flag is saved: if the write fails, the notice comes again at the next hide
    // rather than being lost.
    m_trayIcon.showMessage(DesktopNotifier::title, hiddenNoticeText());
    try {
        co_await (co_await PreferenceStore::get())->writeFlag(hiddenNoticeShownKey, true);
    } catch (const StoreError& failure) {
        qCWarning(lcShell).noquote() << QStringLiteral("⚠️ Warning saving ") +
                                            hiddenNoticeShownKey + QStringLiteral(": ") +
                                            failure.message();
    }
}

void TrayController::onTrayIconActivated() {
    openCard();
}

void TrayController::onTrayMenuItemTriggered(const QString& id) {
    // Stopping checks the state once more, so a trigger that arrives after the card has gone does
    // nothing.
    if (id == openItem)
        openCard();
    else if (id == stopOnlineItem && isOnline())
        m_screen.endOnlineSession();
    else if (id == quitItem)
        m_quit();
}

bool TrayController::isOnline() const {
    return m_screen.view() == MyCardScreen::View::Card;
}

void TrayController::update() {
    const bool online = isOnline();
    const bool inGame = online && m_screen.playerData() && m_screen.playerData()->isOnline;
    const QString toolTip = toolTipText(online, inGame, m_points);
    if (toolTip != m_toolTip) {
        m_toolTip = toolTip;
        m_trayIcon.setToolTip(toolTip);
    }
    // m_menuOnline starts empty, which differs from both true and false, so the first update
    // always builds the menu; later ones do so only when the online state flips.
    if (m_menuOnline != online) {
        m_menuOnline = online;
        m_trayIcon.setMenu({{openItem, openText, true},
                            {stopOnlineItem, stopOnlineText, online},
                            {quitItem, quitText, true}});
    }
}

void TrayController::openCard() {
    startDetached(m_windowManager.bringToFront({}), QStringLiteral("Open the card from the tray"),
                  lcShell());
}
