#pragma once

#include <QCoroTask>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <concepts>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// A coroutine that belongs to a QObject, its context: a member function of a QObject subclass
// that returns ContextTask has its own object as context (no other function can return one). It
// starts at once and, at every co_await, goes on only while the context lives. When the context
// is gone by then, the coroutine ends at that point: its locals are destroyed, nothing after the
// co_await runs, and whoever awaits it resumes as if it had finished.
// A body cannot forget the check, for there is none to write; it can only await QCoro tasks and
// other ContextTasks.
//
// The context counts as gone from the start of its QObject destructor: a member of the context
// that completes an awaited call synchronously while it is destroyed resumes a coroutine that the
// context still reaches. Such a member is a child object instead, which the QObject destructor
// deletes after the context is gone.
//
// Nobody needs to await a ContextTask: dropped, it runs on by itself; `startDetached` logs the
// failure it ends with.
class ContextTask {
public:
    class promise_type;

    ContextTask(ContextTask&&) noexcept = default;
    ContextTask& operator=(ContextTask&&) noexcept = default;

    // Whether the coroutine has ended, at its end or early.
    bool isDone() const { return m_state->done; }

    // For a QCoro coroutine: resumes once the task has ended, rethrowing its failure.
    auto operator co_await() const noexcept { return Awaiter{m_state, nullptr}; }

private:
    struct State {
        bool done = false;
        std::exception_ptr failure;
        std::coroutine_handle<> continuation;
        // How the continuation resumes: a ContextTask awaiting this one only while its own
        // context lives.
        void (*resumeContinuation)(std::coroutine_handle<>) = nullptr;

        void finish() {
            done = true;
            const std::coroutine_handle<> waiting = std::exchange(continuation, nullptr);
            if (!waiting)
                return;
            if (resumeContinuation)
                resumeContinuation(waiting);
            else
                waiting.resume();
        }
    };

    struct Awaiter {
        std::shared_ptr<State> state;
        void (*resumeContinuation)(std::coroutine_handle<>);

        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept {
            state->continuation = waiting;
            state->resumeContinuation = resumeContinuation;
        }
        void await_resume() const {
            if (state->failure)
                std::rethrow_exception(state->failure);
        }
    };

    // A QCoro task awaited in a ContextTask's body.
    template <typename T> class TaskAwaiter;

    explicit ContextTask(std::shared_ptr<State> state)
        : m_state(std::move(state)) {}

    std::shared_ptr<State> m_state;
};

class ContextTask::promise_type {
public:
    // The object of the member function comes first (GCC deduces `Owner` as a reference).
    template <typename Owner, typename... Parameters>
    requires std::derived_from<std::remove_cvref_t<Owner>, QObject>
    explicit promise_type(Owner& context, Parameters&...)
        : m_context(&context) {}

    ContextTask get_return_object() { return ContextTask(m_state); }
    std::suspend_never initial_suspend() const noexcept { return {}; }
    auto final_suspend() const noexcept { return FinalAwaiter{}; }
    void return_void() noexcept {}
    void unhandled_exception() { m_state->failure = std::current_exception(); }

    template <typename T> TaskAwaiter<T> await_transform(QCoro::Task<T>&& task) {
        return TaskAwaiter<T>(std::move(task));
    }
    Awaiter await_transform(ContextTask&& task) {
        return Awaiter{
            task.m_state, [](std::coroutine_handle<> waiting) {
                resumeOrEnd(std::coroutine_handle<promise_type>::from_address(waiting.address()));
            }};
    }

    // Resumes the suspended `coroutine` while its context lives; otherwise ends it there.
    static void resumeOrEnd(std::coroutine_handle<promise_type> coroutine) {
        if (coroutine.promise().m_context) {
            coroutine.resume();
            return;
        }
        end(coroutine);
    }

private:
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<promise_type> coroutine) const noexcept {
            end(coroutine);
        }
        void await_resume() const noexcept {}
    };

    // The frame goes first: whoever awaits the task may end the context's object.
    static void end(std::coroutine_handle<promise_type> coroutine) {
        const std::shared_ptr<State> state = coroutine.promise().m_state;
        coroutine.destroy();
        state->finish();
    }

    QPointer<QObject> m_context;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A relay coroutine of its own awaits the task, so that the task always has a live coroutine to
// resume whatever becomes of the body.
template <typename T> class ContextTask::TaskAwaiter {
public:
    explicit TaskAwaiter(QCoro::Task<T>&& task)
        : m_task(std::move(task)) {}

    bool await_ready() const noexcept { return m_task.isReady(); }
    void await_suspend(std::coroutine_handle<promise_type> waiting) {
        relay(std::move(m_task), m_outcome, waiting);
    }
    T await_resume() {
        if (!m_outcome.settled)
            return m_task.operator co_await().await_resume();
        if (m_outcome.failure)
            std::rethrow_exception(m_outcome.failure);
        if constexpr (!std::is_void_v<T>)
            return std::move(*m_outcome.value);
    }

private:
    struct Outcome {
        bool settled = false;
        std::exception_ptr failure;
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    };

    // Runs in the relay's own frame; `outcome` lives in the waiting body, which stays
    // suspended until resumeOrEnd.
    static QCoro::Task<void> relay(QCoro::Task<T> task, Outcome& outcome,
                                   std::coroutine_handle<promise_type> waiting) {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                outcome.value.emplace(co_await std::move(task));
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        outcome.settled = true;
        promise_type::resumeOrEnd(waiting);
    }

    QCoro::Task<T> m_task;
    Outcome m_outcome;
};

// Runs `task` on without anyone waiting for it; a failure it ends with is logged with `label` to
// `category`.
void startDetached(ContextTask task, QString label, const QLoggingCategory& category);
