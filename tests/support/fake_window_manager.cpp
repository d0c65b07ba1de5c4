/*
 * Plays the window manager by writing each step into the journal through record(), which then
 * throws if the test told that step to fail. A throw inside these coroutines reaches whoever
 * awaits the task. Only waitUntilReadyToShow() and a stalled hide() suspend.
 */
#include "fake_window_manager.h"

#include "platform/event_loop.h"
#include "platform/failure.h"

FakeWindowManager::~FakeWindowManager() {
    WindowManager::setInstance(nullptr);
    if (m_hidingStalled)
        m_hidingStalled->complete();
}

// The entry is written before the throw, so a refused step is in the journal too. Steps recorded
// without a Step value cannot be made to fail, and a failing step is refused every time.
void FakeWindowManager::record(const QString& entry, std::optional<Step> step) {
    journal.append(entry);
    if (step && m_failing.contains(*step))
        throw StateError(entry + QStringLiteral(" refused"));
}

QCoro::Task<void> FakeWindowManager::ensureInitialized() {
    record(QStringLiteral("ensureInitialized"), Step::EnsureInitialized);
    co_return;
}

QCoro::Task<void> FakeWindowManager::waitUntilReadyToShow(WindowOptions windowOptions,
                                                          ReadyCallback callback) {
    record(QStringLiteral("waitUntilReadyToShow"), Step::ReadyToShow);
    // Comes after record(), so a refused call leaves the options as they were.
    options = windowOptions;
    // Like a real window that becomes ready a little later.
    co_await yieldToEventLoop();
    co_await callback();
}

QCoro::Task<void> FakeWindowManager::show() {
    record(QStringLiteral("show"));
    co_return;
}

QCoro::Task<void> FakeWindowManager::focus() {
    record(QStringLiteral("focus"));
    co_return;
}

QCoro::Task<void> FakeWindowManager::bringToFront(QString activationToken) {
    record(QStringLiteral("bringToFront"));
    activationTokens << activationToken;
    co_return;
}

QCoro::Task<void> FakeWindowManager::hide() {
    record(QStringLiteral("hide"), Step::Hide);
    // Kept by the wait itself: the fake may be gone when it returns.
    if (const std::shared_ptr<Completion> stalled = m_hidingStalled)
        co_await stalled->wait();
}

QCoro::Task<void> FakeWindowManager::destroy() {
    record(QStringLiteral("destroy"), Step::Destroy);
    co_return;
}

QCoro::Task<void> FakeWindowManager::setPreventClose(bool preventClose) {
    record(preventClose ? QStringLiteral("preventClose on") : QStringLiteral("preventClose off"));
    co_return;
}
