/*
 * Keeps a tribe's decay countdown running between loads. _load stores either fresh info with the
 * clock reading of its arrival or an error, and the status, expiry and details are derived from
 * that through _now. Loads start at construction, every 60 seconds while the app is resumed, when
 * it resumes, and when the link returns after a failure. The _loading flag lets only one run at a
 * time, and the one-second ticker only makes views read the countdown again.
 */
#include "decay_card.h"

#include "app_lifecycle.h"
#include "clock.h"
#include "event_loop.h"
#include "failure.h"
#include "log.h"

#include <QPointer>

using namespace std::chrono_literals;

DecayCard::DecayCard(Fetch fetch, bool initiallyExpanded, QObject* parent)
    : QObject(parent)
    , _fetch(std::move(fetch))
    , _expanded(initiallyExpanded)
    , _ticker(Clock::instance().createTimer())
    , _reloadTimer(Clock::instance().createTimer()) {
    connect(&AppLifecycle::instance(), &AppLifecycle::resumedChanged, this,
            &DecayCard::onResumedChanged);
    connect(_ticker.get(), &Timer::timeout, this, &DecayCard::onTick);
    connect(_reloadTimer.get(), &Timer::timeout, this, &DecayCard::onReloadDue);
    reload();
    _ticker->start(1s);
    _reloadTimer->start(60s);
}

DecayCard::~DecayCard() = default;

// The order decides what a reload shows: known info keeps counting, and an earlier error stays
// until a load succeeds. The last text means that a load succeeded without finding a tribe.
QString DecayCard::statusText() const {
    if (_info)
        return _info->countdown(_now());
    if (_error)
        return *_error;
    if (_loading)
        return QStringLiteral("กำลังโหลดข้อมูล…");
    return QStringLiteral("ไม่พบข้อมูลชนเผ่า");
}

QString DecayCard::expiryLine() const {
    if (!_info || !_info->expiresAt())
        return {};
    return QStringLiteral("หมดอายุ: ") + _info->expiryText() + QStringLiteral(" (ไทย)");
}

bool DecayCard::isExpired() const {
    // The second of expiry itself already counts as expired.
    return _info && _info->expiresAt() && _now() >= *_info->expiresAt();
}

qint64 DecayCard::_now() const {
    if (!_info)
        return 0;
    // Server time plus the whole seconds since the fetch: 1000 fetched at 5000 ms and read at
    // 12900 ms gives 1000 + 7 = 1007. The monotonic clock keeps a change of the computer's time
    // from moving the countdown.
    return _info->serverNow() + (Clock::instance().monotonicMilliseconds() - _fetchedAt) / 1000;
}

std::optional<DecayDetails> DecayCard::_details() const {
    if (!_info)
        return std::nullopt;
    return DecayDetails::of(*_info, _now());
}

void DecayCard::toggleExpanded() {
    _expanded = !_expanded;
    emit changed();
}

void DecayCard::reload() {
    startDetached(_load(), QStringLiteral("DecayCard._load"));
}

void DecayCard::followLink(Broadcast<bool>& connected) {
    const QPointer<DecayCard> self(this);
    // The callback holds a weak pointer, so a status that arrives after the card is gone does
    // nothing.
    _linkSubscription = connected.listen([self](const bool& up) {
        if (self)
            self->onLinkStatus(up);
    });
}

void DecayCard::onLinkStatus(bool connected) {
    // Only a step from down to up is a return; a repeated up is not.
    const bool returned = connected && _linkConnected == false;
    _linkConnected = connected;
    if (!returned)
        return;
    // While a load runs its outcome is still open, so the return is remembered and _load decides
    // at its end whether to retry.
    if (_loading)
        _linkReturnedWhileLoading = true;
    else if (_error)
        reload();
}

QCoro::Task<void> DecayCard::_load() {
    if (_loading)
        co_return;
    // Set before the first wait, so that a second call made meanwhile leaves at once.
    _loading = true;
    emit changed();

    const QPointer<DecayCard> self(this);
    std::optional<DecayInfo> info;
    bool loaded = false;
    try {
        info = co_await _fetch();
        loaded = true;
    } catch (...) {
        Log::debug(QStringLiteral("Error loading decay info: ") +
                   describeFailure(std::current_exception()));
    }
    // The card may have been destroyed during the fetch; no member may be touched before this
    // check.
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
    // Worked out before the flag is cleared. The reload itself waits until _loading is false,
    // since _load would otherwise return at once.
    const bool retry = !loaded && _linkReturnedWhileLoading;
    _linkReturnedWhileLoading = false;
    emit changed();
    if (retry)
        reload();
}

void DecayCard::onTick() {
    // Without info the status does not depend on the time.
    if (_info)
        emit changed();
}

void DecayCard::onReloadDue() {
    // A reload skipped here is made up for by onResumedChanged.
    if (AppLifecycle::instance().isResumed())
        reload();
}

void DecayCard::onResumedChanged(bool resumed) {
    if (resumed)
        reload();
}
