#pragma once

#include "platform/completion.h"
#include "platform/window_manager.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

// A window manager that writes what it is asked into a journal, and fails or never returns
// where told.
class FakeWindowManager : public WindowManager {
public:
    // The calls that can be told to fail; the others only write to the journal.
    enum class Step { EnsureInitialized, ReadyToShow, Hide, Destroy };

    FakeWindowManager() { WindowManager::setInstance(this); }
    // A step that never returned returns now, on the event loop's next pass.
    ~FakeWindowManager() override;

    void failAt(Step step) { m_failing.append(step); }
    // Hiding the window never returns, as with a render thread that is stuck.
    void stallHiding() { m_hidingStalled = Completion::create(); }

    QCoro::Task<void> ensureInitialized() override;
    QCoro::Task<void> waitUntilReadyToShow(WindowOptions options, ReadyCallback callback) override;
    QCoro::Task<void> show() override;
    QCoro::Task<void> focus() override;
    QCoro::Task<void> bringToFront(QString activationToken) override;
    QCoro::Task<void> hide() override;
    QCoro::Task<void> destroy() override;
    QCoro::Task<void> setPreventClose(bool preventClose) override;
    void addListener(WindowListener* listener) override { listeners.append(listener); }
    void removeListener(WindowListener* listener) override { listeners.removeAll(listener); }

    QStringList journal;
    // What each bringToFront was handed.
    QStringList activationTokens;
    // Empty until waitUntilReadyToShow has got past its failure check.
    std::optional<WindowOptions> options;
    // Not owned, and never called from here: a test notifies them itself.
    QList<WindowListener*> listeners;

private:
    void record(const QString& entry, std::optional<Step> step = {});

    QList<Step> m_failing;
    std::shared_ptr<Completion> m_hidingStalled;
};
