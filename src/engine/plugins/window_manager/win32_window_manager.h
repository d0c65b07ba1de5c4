#pragma once

#include "engine/plugin_registrar.h"
#include "platform/window_manager.h"
#include "window_listeners.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <windows.h>

// The WindowManager of a Windows host's top-level window, which holds the engine's view as its
// child. Sizes are logical pixels of the client area, as on every platform: the view gets the
// size the card was laid out for, whatever frame Windows draws around it.
class Win32WindowManager : public QObject, public WindowManager {
    Q_OBJECT
public:
    // Answers the top-level window's close request and size limits through `registrar`.
    Win32WindowManager(QQuickWindow& view, PluginRegistrar& registrar);

    QCoro::Task<void> ensureInitialized() override;
    QCoro::Task<void> waitUntilReadyToShow(WindowOptions options, ReadyCallback callback) override;
    QCoro::Task<void> show() override;
    QCoro::Task<void> focus() override;
    QCoro::Task<void> bringToFront(QString activationToken) override;
    QCoro::Task<void> hide() override;
    QCoro::Task<void> destroy() override;
    QCoro::Task<void> setPreventClose(bool preventClose) override;
    void addListener(WindowListener* listener) override;
    void removeListener(WindowListener* listener) override;

private:
    // The host's window; throws std::runtime_error once the view is gone.
    HWND topLevel() const;
    void apply(const WindowOptions& options);
    // The outer size of a window whose client area is `clientSize` logical pixels.
    SIZE outerSize(HWND window, QSize clientSize) const;
    // `clientSize`'s outer size, kept within the work area of the window's monitor: on a screen
    // smaller than the window (a small display, or a large scale) the views scroll what does not
    // fit, where a larger window would put its title bar or its foot off the screen.
    SIZE fittedOuterSize(HWND window, QSize clientSize) const;
    // Qt is not told when its child window goes out of sight with the top-level, hidden or
    // minimised: the view is hidden and shown along with it, so that it stops drawing and the
    // app rests while nobody can see it.
    void showView(bool shown);
    std::optional<intptr_t> handleMessage(const VelmoraTopLevelMessage& message);

    QPointer<QQuickWindow> m_view;
    WindowListeners m_listeners;
    QSize m_minimumSize;
    QSize m_maximumSize;
    bool m_preventClose = false;
    bool m_destroying = false;
};
