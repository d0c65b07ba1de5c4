#include "quick_window_manager.h"

#include <QGuiApplication>
#include <QScreen>
#include <stdexcept>

QuickWindowManager::QuickWindowManager(QQuickWindow& window)
    : m_window(&window) {
    window.installEventFilter(this);
}

QQuickWindow& QuickWindowManager::window() const {
    if (!m_window)
        throw std::runtime_error("The window is gone");
    return *m_window;
}

QCoro::Task<void> QuickWindowManager::ensureInitialized() {
    window();
    co_return;
}

QCoro::Task<void> QuickWindowManager::waitUntilReadyToShow(WindowOptions options,
                                                           ReadyCallback callback) {
    // The window exists from the engine's start, so it is ready as soon as it is asked.
    apply(options);
    if (callback)
        co_await callback();
}

void QuickWindowManager::apply(const WindowOptions& options) {
    QQuickWindow& target = window();
    constexpr Qt::WindowStates abnormal =
        Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    if (target.windowStates() & abnormal)
        target.setWindowStates(Qt::WindowNoState);

    Qt::WindowFlags flags = target.flags() & ~Qt::WindowType_Mask;
    flags |= options.skipTaskbar ? Qt::Tool : Qt::Window;
    // Without customisation hints the platform gives the normal frame and every window button.
    flags.setFlag(Qt::FramelessWindowHint, !options.normalTitleBar);
    flags.setFlag(Qt::CustomizeWindowHint, false);
    target.setFlags(flags);

    // On a screen smaller than the window (a small display, or a large scale) the window keeps
    // within the screen's free area, where the views scroll what does not fit.
    const QSize room = target.screen() ? target.screen()->availableGeometry().size() : QSize();
    const auto fitted = [&room](QSize size) {
        return room.isEmpty() ? size : size.boundedTo(room);
    };
    if (options.minimumSize.isValid())
        target.setMinimumSize(fitted(options.minimumSize));
    if (options.maximumSize.isValid())
        target.setMaximumSize(options.maximumSize);
    if (options.size.isValid())
        target.resize(fitted(options.size));
    if (options.center && target.screen()) {
        const QRect area = target.screen()->availableGeometry();
        target.setPosition(area.x() + (area.width() - target.width()) / 2,
                           area.y() + (area.height() - target.height()) / 2);
    }
}

QCoro::Task<void> QuickWindowManager::show() {
    // Keeps the state the window is in, unlike QWindow::show().
    window().setVisible(true);
    co_return;
}

QCoro::Task<void> QuickWindowManager::focus() {
    QQuickWindow& target = window();
    target.raise();
    target.requestActivate();
    co_return;
}

QCoro::Task<void> QuickWindowManager::bringToFront(QString activationToken) {
    QQuickWindow& target = window();
    // Qt's Wayland client hands the compositor the token it finds here when the window asks for
    // the focus, and takes it away again; anywhere else it would only be left for child processes.
    if (!activationToken.isEmpty() && QGuiApplication::platformName().startsWith(u"wayland"))
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    target.setWindowStates(target.windowStates() & ~Qt::WindowMinimized);
    target.setVisible(true);
    co_await focus();
}

QCoro::Task<void> QuickWindowManager::hide() {
    window().hide();
    co_return;
}

QCoro::Task<void> QuickWindowManager::destroy() {
    QQuickWindow& target = window();
    m_destroying = true;
    // A window that never had a native one would close without a close event.
    target.create();
    target.close();
    m_destroying = false;
    if (m_window && m_window->handle())
        throw std::runtime_error("The window refused to close");
    co_return;
}

QCoro::Task<void> QuickWindowManager::setPreventClose(bool preventClose) {
    window();
    m_preventClose = preventClose;
    co_return;
}

void QuickWindowManager::addListener(WindowListener* listener) {
    m_listeners.add(listener);
}

void QuickWindowManager::removeListener(WindowListener* listener) {
    m_listeners.remove(listener);
}

bool QuickWindowManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window || event->type() != QEvent::Close || !m_preventClose || m_destroying)
        return false;
    event->ignore();
    // Listeners hear of it on the next pass, outside the close event they might answer by
    // destroying the window.
    m_listeners.notifyCloseLater();
    return true;
}
