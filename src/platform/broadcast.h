#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A broadcast stream: any number of listeners, each receiving the events published after it
// started listening. Delivery is asynchronous: a listener runs on a later pass of the event
// loop, after the publishing step has finished. Once closed, nothing is delivered any more.
template <typename T> class Broadcast {
    struct Listener {
        std::function<void(const T&)> onEvent;
        bool active = true;
        bool hasContext = false;
        QPointer<QObject> context;

        bool isListening() const { return active && (!hasContext || context); }
    };

public:
    // Ends the listening when cancelled or destroyed.
    class Subscription {
    public:
        Subscription() = default;
        explicit Subscription(std::shared_ptr<Listener> listener)
            : m_listener(std::move(listener)) {}
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept {
            cancel();
            m_listener = std::move(other.m_listener);
            return *this;
        }
        ~Subscription() { cancel(); }

        void cancel() {
            if (m_listener)
                m_listener->active = false;
            m_listener.reset();
        }
        bool isActive() const { return m_listener && m_listener->active; }

    private:
        std::shared_ptr<Listener> m_listener;
    };

    // When set, every new listener first receives this current value.
    void replayCurrentWith(std::function<T()> current) { m_current = std::move(current); }
    // From now on, every new listener first receives the last value published, if any: for
    // streams whose source speaks only on a change, so that a late listener is not left waiting.
    void replayLatest() { m_replaysLatest = true; }

    [[nodiscard]] Subscription listen(std::function<void(const T&)> onEvent) {
        auto listener = std::make_shared<Listener>(Listener{std::move(onEvent), true, false, {}});
        add(listener);
        return Subscription(listener);
    }

    // Listens for as long as `context` lives, as a connection with a context object does: once
    // it is destroyed nothing more reaches `onEvent`, not even what was published before. Events
    // are delivered in the context's thread. A null context listens to nothing.
    void listen(QObject* context, std::function<void(const T&)> onEvent) {
        add(std::make_shared<Listener>(Listener{std::move(onEvent), true, true, context}));
    }

    void publish(const T& value) {
        if (m_closed)
            return;
        if (m_replaysLatest)
            m_latest = value;
        dropEnded();
        for (const auto& listener : m_listeners)
            deliver(listener, value);
    }

    void close() {
        m_closed = true;
        for (const auto& listener : m_listeners)
            listener->active = false;
        m_listeners.clear();
    }
    bool isClosed() const { return m_closed; }

private:
    void add(const std::shared_ptr<Listener>& listener) {
        if (m_closed || !listener->isListening()) {
            listener->active = false;
            return;
        }
        dropEnded();
        m_listeners.push_back(listener);
        if (m_current)
            deliver(listener, m_current());
        else if (m_latest)
            deliver(listener, *m_latest);
    }

    void dropEnded() {
        std::erase_if(m_listeners, [](const auto& l) { return !l->isListening(); });
    }

    static void deliver(const std::shared_ptr<Listener>& listener, T value) {
        if (!listener->isListening())
            return;
        // With the context as the receiver, Qt drops the call when the context goes first.
        QObject* receiver =
            listener->hasContext ? listener->context.data() : QCoreApplication::instance();
        QTimer::singleShot(0, receiver, [listener, value = std::move(value)] {
            if (listener->isListening())
                listener->onEvent(value);
        });
    }

    std::vector<std::shared_ptr<Listener>> m_listeners;
    std::function<T()> m_current;
    bool m_replaysLatest = false;
    std::optional<T> m_latest;
    bool m_closed = false;
};
