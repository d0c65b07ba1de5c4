#include "decay_card_state.h"

#include "app_lifecycle.h"
#include "clock.h"
#include "event_loop.h"
#include "failure.h"
#include "log.h"

#include <QPointer>
#include <QtNumeric>
#include <limits>

using namespace std::chrono_literals;

DecayCardState::DecayCardState(Fetch fetch, bool initiallyExpanded, QObject* parent)
    : QObject(parent)
    , _fetch(std::move(fetch))
    , _expanded(initiallyExpanded)
    , _ticker(Clock::instance().createTimer())
    , _reloadTimer(Clock::instance().createTimer()) {
    connect(&AppLifecycle::instance(), &AppLifecycle::resumedChanged, this,
            &DecayCardState::onResumedChanged);
    connect(_ticker.get(), &Timer::timeout, this, &DecayCardState::onTick);
    connect(_reloadTimer.get(), &Timer::timeout, this, &DecayCardState::onReloadDue);
    reload();
    _ticker->start(1s);
    _reloadTimer->start(60s);
}

DecayCardState::~DecayCardState() = default;

QString DecayCardState::statusText() const {
    if (_info)
        return _info->countdown(_now());
    if (_error)
        return *_error;
    if (_loading)
        return QStringLiteral("กำลังโหลดข้อมูล…");
    return QStringLiteral("ไม่พบข้อมูลชนเผ่า");
}

QString DecayCardState::expiryLine() const {
    if (!_info || !_info->expiresAt())
        return {};
    return QStringLiteral("หมดอายุ: ") + _info->expiryText() + QStringLiteral(" (ไทย)");
}

bool DecayCardState::isExpired() const {
    return _info && _info->expiresAt() && _now() >= *_info->expiresAt();
}

qint64 DecayCardState::_now() const {
    if (!_info)
        return 0;
    const qint64 elapsed = (Clock::instance().monotonicMilliseconds() - _fetchedAt) / 1000;
    // A service clock at the end of the range stays there.
    qint64 now = 0;
    if (qAddOverflow(_info->serverNow(), elapsed, &now))
        return std::numeric_limits<qint64>::max();
    return now;
}

std::optional<DecayDetails> DecayCardState::_details() const {
    if (!_info)
        return std::nullopt;
    return DecayDetails::of(*_info, _now());
}

void DecayCardState::toggleExpanded() {
    _expanded = !_expanded;
    emit changed();
}

void DecayCardState::reload() {
    startDetached(_load(), QStringLiteral("DecayCardState._load"));
}

void DecayCardState::followLink(Broadcast<bool>& connected) {
    const QPointer<DecayCardState> self(this);
    _linkSubscription = connected.listen([self](const bool& up) {
        if (self)
            self->onLinkStatus(up);
    });
}

void DecayCardState::onLinkStatus(bool connected) {
    const bool returned = connected && _linkConnected == false;
    _linkConnected = connected;
    if (!returned)
        return;
    if (_loading)
        _linkReturnedWhileLoading = true;
    else if (_error)
        reload();
}

QCoro::Task<void> DecayCardState::_load() {
    if (_loading)
        co_return;
    _loading = true;
    emit changed();

    const QPointer<DecayCardState> self(this);
    std::optional<DecayInfo> info;
    bool loaded = false;
    try {
        info = co_await _fetch();
        loaded = true;
    } catch (...) {
        Log::debug(QStringLiteral("Error loading decay info: ") +
                   describeFailure(std::current_exception()));
    }
    if (!self)
        co_return;

    if (loaded) {
        _info = std::move(info);
        _error.reset();
        _fetchedAt = Clock::instance().monotonicMilliseconds();
    } else {
        // The failure's own text stays in the log; the member sees one plain message.
        _info.reset();
        _error = QStringLiteral("โหลดข้อมูล Decay ไม่สำเร็จ");
    }
    _loading = false;
    const bool retry = !loaded && _linkReturnedWhileLoading;
    _linkReturnedWhileLoading = false;
    emit changed();
    if (retry)
        reload();
}

void DecayCardState::onTick() {
    if (_info)
        emit changed();
}

void DecayCardState::onReloadDue() {
    if (AppLifecycle::instance().isResumed())
        reload();
}

void DecayCardState::onResumedChanged(bool resumed) {
    if (resumed)
        reload();
}
