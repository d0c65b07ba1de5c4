#pragma once

#include <QObject>
#include <chrono>

// A one-shot or periodic timer made by a Clock, so that tests can drive time themselves.
class Timer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }

    // (Re)starts the timer; a running one starts over.
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void timeout();

private:
    bool m_singleShot = false;
};
