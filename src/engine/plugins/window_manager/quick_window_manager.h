/*
 * Drives one Qt Quick window through Qt's own calls and filters its events, so that a close can be
 * refused and told to the listeners instead. The window belongs to someone else and may go first.
 */
#pragma once

#include "platform/window_manager.h"
#include "window_listeners.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

// The WindowManager of a Qt Quick window.
class QuickWindowManager : public QObject, public WindowManager {
    Q_OBJECT
public:
    explicit QuickWindowManager(QQuickWindow& window);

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Throws std::runtime_error once the window object is gone.
    QQuickWindow& window() const;
    // Leaves the maximised, minimised or full-screen state first and centres last, because
    // centring needs the final size.
    void apply(const WindowOptions& options);

    // Becomes null when the window is deleted, which window() turns into an exception.
    QPointer<QQuickWindow> m_window;
    WindowListeners m_listeners;
    bool m_preventClose = false;
    // True only while destroy() closes the window, so that eventFilter lets that close through
    // despite m_preventClose.
    bool m_destroying = false;
};
