#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// Watches a task that runs on its own: whether it has ended, and with what.
template <typename T> class TaskProbe {
public:
    explicit TaskProbe(QCoro::Task<T> task)
        : m_state(std::make_shared<State>()) {
        watch(m_state, std::move(task));
    }

    bool isDone() const { return m_state->done; }
    std::exception_ptr failure() const { return m_state->failure; }
    const auto& result() const { return m_state->result; }

    template <typename Expected> bool failedWith() const {
        try {
            if (m_state->failure)
                std::rethrow_exception(m_state->failure);
        } catch (const Expected&) {
            return true;
        } catch (...) {
        }
        return false;
    }

    // Called when the task ends.
    void onDone(std::function<void()> callback) { m_state->onDone = std::move(callback); }

private:
    struct State {
        bool done = false;
        std::exception_ptr failure;
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
        std::function<void()> onDone;
    };

    // A plain function, not a lambda: a coroutine lambda's captures die with the temporary.
    static QCoro::Task<void> watch(std::shared_ptr<State> state, QCoro::Task<T> task) {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                state->result.emplace(co_await std::move(task));
        } catch (...) {
            state->failure = std::current_exception();
        }
        state->done = true;
        if (state->onDone)
            state->onDone();
    }

    std::shared_ptr<State> m_state;
};

// Runs a task to its end in a nested event loop and returns its result or rethrows its failure.
// (QCoro::waitFor never returns when the task fails.)
template <typename T> T runTask(QCoro::Task<T> task) {
    TaskProbe<T> probe(std::move(task));
    if (!probe.isDone()) {
        QEventLoop loop;
        probe.onDone([&loop] { loop.quit(); });
        loop.exec();
    }
    if (probe.failure())
        std::rethrow_exception(probe.failure());
    if constexpr (!std::is_void_v<T>)
        return std::move(*probe.result());
}
