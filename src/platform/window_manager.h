#pragma once

#include <QCoroTask>
#include <QSize>
#include <functional>

// The options a window takes on when it is ready to be shown.
struct WindowOptions {
    QSize size;
    QSize minimumSize;
    QSize maximumSize;
    bool center = false;
    bool skipTaskbar = false;
    // A normal title bar with the window buttons; false leaves the window without a frame.
    bool normalTitleBar = true;
};

// Told about what happens to the window.
class WindowListener {
public:
    virtual ~WindowListener() = default;

    // The user asked to close the window while prevent-close is on; the window stays.
    virtual void onWindowClose() = 0;
};

// The app's desktop window. The UI engine's window-manager plug-in registers the real one;
// tests register a fake. Header-only: implementations live in libraries that do not link the
// platform library.
class WindowManager {
public:
    using ReadyCallback = std::function<QCoro::Task<void>()>;

    virtual ~WindowManager() = default;

    virtual QCoro::Task<void> ensureInitialized() = 0;
    // When the window is ready: a maximised, minimised or full-screen window comes back to
    // normal, `options` are applied, then `callback` runs; completes when the callback has.
    virtual QCoro::Task<void> waitUntilReadyToShow(WindowOptions options,
                                                   ReadyCallback callback) = 0;
    virtual QCoro::Task<void> show() = 0;
    virtual QCoro::Task<void> focus() = 0;
    // Back from minimised to the state it had, shown, above the other windows and with the
    // focus: what the member expects of a window they start again. `activationToken` is the
    // launch's token from the desktop, which a Wayland desktop asks for; empty for none.
    virtual QCoro::Task<void> bringToFront(QString activationToken) = 0;
    virtual QCoro::Task<void> hide() = 0;
    // The window is gone for good, and with it the app's loop.
    virtual QCoro::Task<void> destroy() = 0;
    // While on, closing the window tells the listeners instead of closing it.
    virtual QCoro::Task<void> setPreventClose(bool preventClose) = 0;
    // Listeners are not owned; a listener removes itself before it goes.
    virtual void addListener(WindowListener* listener) = 0;
    virtual void removeListener(WindowListener* listener) = 0;

    // The registered window manager; throws StateError when none is registered.
    static WindowManager& instance();
    // Registers the process-wide window manager (not owned); nullptr unregisters it.
    static void setInstance(WindowManager* windowManager);
};
