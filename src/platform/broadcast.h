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
            : _listener(std::move(listener)) {}
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept {
            cancel();
            _listener = std::move(other._listener);
            return *this;
        }
        ~Subscription() { cancel(); }

        void cancel() {
            if (_listener)
                _listener->active = false;
            _listener.reset();
        }
        bool isActive() const { return _listener && _listener->active; }

    private:
        std::shared_ptr<Listener> _listener;
    };

    // When set, every new listener first receives this current value.
    void replayCurrentWith(std::function<T()> current) { _current = std::move(current); }
    // From now on, every new listener first receives the last value published, if any: for
    // streams whose source speaks only on a change, so that a late listener is not left waiting.
    void replayLatest() { _replaysLatest = true; }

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
        if (_closed)
            return;
        if (_replaysLatest)
            _latest = value;
        dropEnded();
        for (const auto& listener : _listeners)
            deliver(listener, value);
    }

    void close() {
        _closed = true;
        for (const auto& listener : _listeners)
            listener->active = false;
        _listeners.clear();
    }
    bool isClosed() const { return _closed; }

private:
    void add(const std::shared_ptr<Listener>& listener) {
        if (_closed || !listener->isListening()) {
            listener->active = false;
            return;
        }
        dropEnded();
        _listeners.push_back(listener);
        if (_current)
            deliver(listener, _current());
        else if (_latest)
            deliver(listener, *_latest);
    }

    void dropEnded() {
        std::erase_if(_listeners, [](const auto& l) { return !l->isListening(); });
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

    std::vector<std::shared_ptr<Listener>> _listeners;
    std::function<T()> _current;
    bool _replaysLatest = false;
    std::optional<T> _latest;
    bool _closed = false;
};
