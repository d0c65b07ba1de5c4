#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

class SocketManager;
struct WindowOptions;

// What the start-up works with. The entry gives the real ones; tests give their own lock file,
// realtime link and root.
struct StartUpEnvironment {
    QString assetDirectory;
    QString lockFilePath;
    SocketManager* socketManager = nullptr;
    // Puts the root view in place.
    std::function<void()> showRootView;
    // Ends the process with the code.
    std::function<void(int)> exit;
    // A start with the member's session: the window stays hidden until a later copy (or the
    // tray) asks for it, while the card goes online as at every start.
    bool startsHidden = false;
};

// Everything the single screen needs before anything is drawn, in a fixed order: configuration,
// single-instance guard, stored session, realtime link, window, root view.
class StartUp {
public:
    enum class Outcome { Started, SecondInstance };

    explicit StartUp(StartUpEnvironment environment);

    static WindowOptions windowOptions();

    QCoro::Task<Outcome> run();

    // Set when the stored session could not be read at start: what the sign-in card tells the
    // member.
    const QString& sessionStoreNotice() const { return m_sessionStoreNotice; }

private:
    void bindToolkit();
    void loadConfiguration();
    QCoro::Task<bool> isFirstInstance();
    QCoro::Task<void> askFirstInstanceToRaise();
    void listenForRaiseRequests();
    QCoro::Task<void> restoreSession();
    QCoro::Task<void> initializeRealtimeLink();
    QCoro::Task<void> setUpWindow();

    StartUpEnvironment m_environment;
    // Whether the guard gave this process the lock (not only let it start after a failure).
    bool m_holdsInstanceLock = false;
    QString m_sessionStoreNotice;
};
