#pragma once

#include "platform/window_manager.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>

class SocketManager;
class TrayController;

// How the root ends the process.
struct ProcessExit {
    // Ends it with the code.
    std::function<void(int)> now;
    // Makes sure it ends with the code within the time, whatever holds it up.
    std::function<void(std::chrono::milliseconds, int)> within;
};

// The root of the user interface: it owns the window-close sequence (or, while the card session
// counts behind the tray icon, hiding the window) and what the root view shows besides the card
// screen. Listens to the window manager for its whole life.
class MyApp : public QObject, public WindowListener {
    Q_OBJECT
public:
    MyApp(WindowManager& windowManager, SocketManager& socketManager, ProcessExit exit,
          QString sessionStoreNotice = {}, QObject* parent = nullptr);
    ~MyApp() override;

    bool isClosing() const { return m_closing; }
    // While set, a close of the window only hides it when the tray says so (not owned).
    void setTray(TrayController* tray);

    void onWindowClose() override;
    // The orderly shutdown; a second call while one runs or after it does nothing.
    QCoro::Task<void> close();

    // Ends the process at once, past the close sequence.
    Q_INVOKABLE void quitNow();
    // The sign-in card's message: the card screen's own, else what the start-up found, until the
    // card screen has read the stored session itself.
    Q_INVOKABLE QString signInMessage(const QString& cardScreenMessage,
                                      bool cardScreenReadSessionStore = false) const;

private:
    // Hides the window while the session goes on behind the tray icon, else closes.
    QCoro::Task<void> hideOrClose();

    WindowManager& m_windowManager;
    SocketManager& m_socketManager;
    ProcessExit m_exit;
    QString m_sessionStoreNotice;
    QPointer<TrayController> m_tray;
    bool m_closing = false;
};
