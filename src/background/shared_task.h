#pragma once

#include "platform/completion.h"

#include <QCoroTask>
#include <memory>
#include <optional>
#include <type_traits>

// A task that runs once and that any number of callers can wait for, each getting the same
// result or the same failure (a check in flight, a stop under way). Waiters keep the result
// alive while they wait.
template <typename T> class SharedTask {
public:
    SharedTask() = default;
    explicit SharedTask(QCoro::Task<T> task)
        : m_state(std::make_shared<State>()) {
        run(m_state, std::move(task));
    }

    bool isValid() const { return bool(m_state); }
    bool isDone() const { return m_state && m_state->completion->isComplete(); }
    QCoro::Task<T> wait() const { return waitOn(m_state); }

private:
    struct State {
        std::shared_ptr<Completion> completion = Completion::create();
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    };

    // Plain functions, not lambdas: a coroutine lambda's captures die with the temporary.
    static QCoro::Task<void> run(std::shared_ptr<State> state, QCoro::Task<T> task) {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                state->value.emplace(co_await std::move(task));
        } catch (...) {
            state->completion->fail(std::current_exception());
            co_return;
        }
        state->completion->complete();
    }

    static QCoro::Task<T> waitOn(std::shared_ptr<State> state) {
        const std::shared_ptr<Completion> completion = state->completion;
        co_await completion->wait();
        if constexpr (!std::is_void_v<T>) {
            T copy = *state->value;
            co_return copy;
        }
    }

    std::shared_ptr<State> m_state;
};
