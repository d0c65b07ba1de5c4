#include "win32_window_manager.h"

#include <algorithm>
#include <stdexcept>

Win32WindowManager::Win32WindowManager(QQuickWindow& view, PluginRegistrar& registrar)
    : m_view(&view) {
    registrar.addTopLevelMessageDelegate(
        [this](const VelmoraTopLevelMessage& message) { return handleMessage(message); });
}

HWND Win32WindowManager::topLevel() const {
    if (!m_view)
        throw std::runtime_error("The window is gone");
    return GetAncestor(reinterpret_cast<HWND>(m_view->winId()), GA_ROOT);
}

QCoro::Task<void> Win32WindowManager::ensureInitialized() {
    topLevel();
    co_return;
}

QCoro::Task<void> Win32WindowManager::waitUntilReadyToShow(WindowOptions options,
                                                           ReadyCallback callback) {
    // The host made its window before the module started, so it is ready when asked.
    apply(options);
    if (callback)
        co_await callback();
}

SIZE Win32WindowManager::outerSize(HWND window, QSize clientSize) const {
    const UINT dpi = GetDpiForWindow(window);
    RECT frame{0, 0, MulDiv(clientSize.width(), dpi, 96), MulDiv(clientSize.height(), dpi, 96)};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                             FALSE, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
                             dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

SIZE Win32WindowManager::fittedOuterSize(HWND window, QSize clientSize) const {
    SIZE size = outerSize(window, clientSize);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& area = monitor.rcWork;
        size.cx = std::min(size.cx, area.right - area.left);
        size.cy = std::min(size.cy, area.bottom - area.top);
    }
    return size;
}

void Win32WindowManager::apply(const WindowOptions& options) {
    const HWND window = topLevel();
    if (IsIconic(window) || IsZoomed(window))
        ShowWindow(window, SW_RESTORE);

    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    style = options.normalTitleBar ? (style & ~WS_POPUP) | WS_OVERLAPPEDWINDOW
                                   : (style & ~WS_OVERLAPPEDWINDOW) | WS_POPUP;
    SetWindowLongPtrW(window, GWL_STYLE, style);
    LONG_PTR extendedStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    extendedStyle = options.skipTaskbar ? (extendedStyle | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW
                                        : (extendedStyle & ~WS_EX_TOOLWINDOW) | WS_EX_APPWINDOW;
    SetWindowLongPtrW(window, GWL_EXSTYLE, extendedStyle);

    m_minimumSize = options.minimumSize;
    m_maximumSize = options.maximumSize;
    RECT bounds{};
    GetWindowRect(window, &bounds);
    SIZE size{bounds.right - bounds.left, bounds.bottom - bounds.top};
    if (options.size.isValid())
        size = fittedOuterSize(window, options.size);
    POINT origin{bounds.left, bounds.top};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (options.center &&
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& area = monitor.rcWork;
        origin = {area.left + (area.right - area.left - size.cx) / 2,
                  area.top + (area.bottom - area.top - size.cy) / 2};
    }
    // The frame changed with the styles: SWP_FRAMECHANGED makes Windows draw the new one.
    SetWindowPos(window, nullptr, origin.x, origin.y, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Win32WindowManager::showView(bool shown) {
    if (m_view && m_view->isVisible() != shown)
        m_view->setVisible(shown);
}

QCoro::Task<void> Win32WindowManager::show() {
    const HWND window = topLevel();
    // The view first, so that the top-level comes up with it drawn. Keeps the state the window
    // is in: a minimised one stays minimised, its view hidden.
    showView(!IsIconic(window));
    ShowWindow(window, SW_SHOW);
    co_return;
}

QCoro::Task<void> Win32WindowManager::focus() {
    SetForegroundWindow(topLevel());
    SetFocus(reinterpret_cast<HWND>(m_view->winId()));
    co_return;
}

QCoro::Task<void> Win32WindowManager::bringToFront(QString) {
    // Windows needs no token: the later copy allowed this one the foreground before asking.
    const HWND window = topLevel();
    showView(true);
    // SW_RESTORE gives a minimised window back the size and place it had, maximised or not.
    ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    co_await focus();
}

QCoro::Task<void> Win32WindowManager::hide() {
    ShowWindow(topLevel(), SW_HIDE);
    showView(false);
    co_return;
}

QCoro::Task<void> Win32WindowManager::destroy() {
    const HWND window = topLevel();
    // Destroying the host's window destroys the engine, which must not happen inside a call of
    // the engine's own: the close request goes through the host's message loop, past
    // prevent-close.
    m_destroying = true;
    if (!PostMessageW(window, WM_CLOSE, 0, 0)) {
        m_destroying = false;
        throw std::runtime_error("The window cannot be closed");
    }
    co_return;
}

QCoro::Task<void> Win32WindowManager::setPreventClose(bool preventClose) {
    topLevel();
    m_preventClose = preventClose;
    co_return;
}

void Win32WindowManager::addListener(WindowListener* listener) {
    m_listeners.add(listener);
}

void Win32WindowManager::removeListener(WindowListener* listener) {
    m_listeners.remove(listener);
}

std::optional<intptr_t> Win32WindowManager::handleMessage(const VelmoraTopLevelMessage& message) {
    const auto window = static_cast<HWND>(message.window);
    switch (message.message) {
    case WM_CLOSE:
        if (!m_preventClose || m_destroying)
            return std::nullopt;
        // Listeners hear of it on the next pass, outside the window procedure: they may answer
        // by destroying the window.
        m_listeners.notifyCloseLater();
        return 0;
    case WM_SIZE:
        // Restored from the taskbar, or minimised to it. Only a top-level in sight shows the
        // view: a hidden one is resized too. The host still fits its child to the new size.
        if (message.wparam == SIZE_MINIMIZED) {
            showView(false);
        } else if ((message.wparam == SIZE_RESTORED || message.wparam == SIZE_MAXIMIZED) &&
                   IsWindowVisible(window) && m_view && !m_view->isVisible()) {
            showView(true);
            // Hidden, the view lost the keyboard focus the activation gave it.
            if (GetActiveWindow() == window)
                SetFocus(reinterpret_cast<HWND>(m_view->winId()));
        }
        return std::nullopt;
    case WM_GETMINMAXINFO: {
        if (!m_minimumSize.isValid() && !m_maximumSize.isValid())
            return std::nullopt;
        auto* limits = reinterpret_cast<MINMAXINFO*>(message.lparam);
        if (m_minimumSize.isValid()) {
            const SIZE minimum = fittedOuterSize(window, m_minimumSize);
            limits->ptMinTrackSize = {minimum.cx, minimum.cy};
        }
        if (m_maximumSize.isValid()) {
            const SIZE maximum = outerSize(window, m_maximumSize);
            limits->ptMaxTrackSize = {maximum.cx, maximum.cy};
        }
        return 0;
    }
    default:
        return std::nullopt;
    }
}
