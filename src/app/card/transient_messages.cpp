#include "transient_messages.h"

#include "clock.h"

TransientMessages::TransientMessages(QObject* parent)
    : QObject(parent)
    , _timer(Clock::instance().createTimer()) {
    _timer->setSingleShot(true);
    connect(_timer.get(), &Timer::timeout, this, &TransientMessages::removeCurrent);
}

TransientMessages::~TransientMessages() = default;

void TransientMessages::show(TransientMessage message) {
    _waiting.append(std::move(message));
    if (!_current)
        showNext();
}

void TransientMessages::removeCurrent() {
    if (!_current)
        return;
    _timer->stop();
    _current.reset();
    showNext();
    if (!_current)
        emit currentChanged();
}

void TransientMessages::showNext() {
    if (_waiting.isEmpty())
        return;
    _current = _waiting.takeFirst();
    _timer->start(_current->duration);
    emit currentChanged();
}
