/*
 * Keeps the tribe's decay info, or the error of the last load, and derives from it the texts and
 * the colour the card shows. The reload triggers meet in load(), which lets one load run at a time
 * and ends in refresh(). refresh() compares newly computed values with m_shown, emits a signal for
 * those that differ and has scheduleTick() arm the ticker for the next change of the countdown.
 * Between loads onTick() does a cheaper comparison against the same m_shown and arms the ticker
 * again.
 */
#include "decay_card_state.h"

#include "platform/app_lifecycle.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "platform/window_exposure.h"

#include <QPointer>
#include <utility>

using namespace std::chrono_literals;

DecayCardState::DecayCardState(Fetch fetch, bool initiallyExpanded, QObject* parent)
    : QObject(parent)
    , m_fetch(std::move(fetch))
    , m_expanded(initiallyExpanded)
    , m_ticker(Clock::instance().createTimer())
    , m_reloadTimer(Clock::instance().createTimer()) {
    // The waits between ticks differ in length, so each tick has to arm the next one through
    // scheduleTick().
    m_ticker->setSingleShot(true);
    connect(&AppLifecycle::instance(), &AppLifecycle::resumedChanged, this,
            &DecayCardState::onResumedChanged);
    connect(m_ticker.get(), &Timer::timeout, this, &DecayCardState::onTick);
    connect(m_reloadTimer.get(), &Timer::timeout, this, &DecayCardState::onReloadDue);
    connect(&WindowExposure::instance(), &WindowExposure::exposedChanged, this,
            &DecayCardState::onExposedChanged);
    m_shown = shown();
    reload();
    m_reloadTimer->start(60s);
}

DecayCardState::~DecayCardState() = default;

QString DecayCardState::statusText() const {
    ShortText text;
    appendStatusText(text);
    return text.toString();
}

void DecayCardState::appendStatusText(ShortText& text) const {
    // The order decides what stays on screen during a reload: info or an error from before is kept
    // until the load ends, so the loading text appears only when there is neither.
    if (m_info)
        m_info->appendCountdown(text, now());
    else if (m_error)
        text << *m_error;
    else if (m_loading)
        text << u"กำลังโหลดข้อมูล…";
    else
        text << u"ไม่พบข้อมูลชนเผ่า";
}

QString DecayCardState::expiryLine() const {
    if (!m_info || !m_info->expiresAt())
        return {};
    return QStringLiteral("หมดอายุ: ") + m_info->expiryText() + QStringLiteral(" (ไทย)");
}

bool DecayCardState::isExpired() const {
    // The second of the expiry itself counts as expired: with an expiry at 1000, 999 is still
    // pending and 1000 is not.
    return m_info && m_info->expiresAt() && now() >= *m_info->expiresAt();
}

qint64 DecayCardState::now() const {
    if (!m_info)
        return 0;
    return m_serviceClock.nowMilliseconds() / 1000;
}

std::optional<DecayDetails> DecayCardState::details() const {
    if (!m_info)
        return std::nullopt;
    return DecayDetails::of(*m_info, now());
}

void DecayCardState::toggleExpanded() {
    m_expanded = !m_expanded;
    emit expandedChanged();
}

DecayCardState::Shown DecayCardState::shown() const {
    return {.hasInfo = hasInfo(),
            .tribeName = tribeName(),
            .statusText = statusText(),
            .statusColor = statusColor(),
            .expiryLine = expiryLine()};
}

void DecayCardState::refresh() {
    const Shown now = shown();
    // m_shown takes the new values before the first signal, so a slot that leads back here
    // compares against what is already being announced.
    const Shown was = std::exchange(m_shown, now);
    if (now.hasInfo != was.hasInfo || now.tribeName != was.tribeName)
        emit infoChanged();
    if (now.statusText != was.statusText)
        emit statusTextChanged();
    if (now.statusColor != was.statusColor)
        emit statusColorChanged();
    if (now.expiryLine != was.expiryLine)
        emit expiryLineChanged();
    scheduleTick();
}

// The next tick comes when the countdown changes: one that counts days wakes the card once an
// hour, and one that stands still not at all.
void DecayCardState::scheduleTick() {
    const std::optional<qint64> wait = m_info && WindowExposure::instance().isExposed()
                                           ? m_info->secondsUnchanged(now())
                                           : std::nullopt;
    if (!wait) {
        m_ticker->stop();
        return;
    }
    // To the service's second at which it changes, not a second from now.
    const qint64 at = (now() + *wait) * 1000;
    // Aims at the start of a service second: at 10,400 ms with a wait of 3, `at` is 13,000 and the
    // timer runs 2,600 ms. A full 3,000 ms would show the change 400 ms late.
    m_ticker->start(std::chrono::milliseconds(at - m_serviceClock.nowMilliseconds()));
}

void DecayCardState::reload() {
    startDetached(load(), QStringLiteral("DecayCardState.load"), lcView());
}

void DecayCardState::followLink(Broadcast<bool>& connected) {
    connected.listen(this, [this](const bool& up) { onLinkStatus(up); });
}

void DecayCardState::onLinkStatus(bool connected) {
    // An empty optional does not equal false, so the link's first report is no return; only a
    // false followed by a true is.
    const bool returned = connected && m_linkConnected == false;
    m_linkConnected = connected;
    if (!returned)
        return;
    if (m_loading)
        m_linkReturnedWhileLoading = true;
    else if (m_error)
        reload();
}

QCoro::Task<void> DecayCardState::load() {
    if (m_loading)
        co_return;
    m_loading = true;
    emit loadingChanged();
    refresh();

    // The card can be destroyed while the fetch is suspended, so the result waits in locals until
    // `self` has been checked.
    const QPointer<DecayCardState> self(this);
    std::optional<DecayInfo> info;
    bool loaded = false;
    try {
        info = co_await m_fetch();
        loaded = true;
    } catch (...) {
        qCDebug(lcView).noquote() << QStringLiteral("Error loading decay info: ") +
                                         describeFailure(std::current_exception());
    }
    if (!self)
        co_return;

    if (loaded) {
        // A load that succeeds without info clears the error too, and the card then says that no
        // tribe was found.
        m_info = std::move(info);
        m_error.reset();
        if (m_info)
            m_serviceClock.noteServiceTime(m_info->serverNow());
    } else {
        // The failure's own text stays in the log; the member sees one plain message.
        m_info.reset();
        // With the earlier info dropped, this text takes the countdown's place and scheduleTick()
        // stops the ticker.
        m_error = QStringLiteral("โหลดข้อมูล Decay ไม่สำเร็จ");
    }
    m_loading = false;
    // Read before the flag is cleared, so a retry that fails as well is not repeated unless the
    // link returns again. The reload below also needs m_loading to be false already, or load()
    // would return at its first check.
    const bool retry = !loaded && m_linkReturnedWhileLoading;
    m_linkReturnedWhileLoading = false;
    emit loadingChanged();
    refresh();
    if (retry)
        reload();
}

// The clock moves only the countdown and its colour, and a countdown in days or hours changes
// seldom: the tick compares in place and allocates nothing until something changed.
void DecayCardState::onTick() {
    if (!m_info)
        return;
    ShortText status;
    appendStatusText(status);
    if (assignIfChanged(m_shown.statusText, status.view()))
        emit statusTextChanged();
    const QString& color = isExpired() ? expiredColor : pendingColor;
    if (m_shown.statusColor != color) {
        m_shown.statusColor = color;
        emit statusColorChanged();
    }
    scheduleTick();
}

// The countdown rests while nobody sees it and shows the present again when it is back in sight.
void DecayCardState::onExposedChanged(bool exposed) {
    if (!exposed) {
        m_ticker->stop();
        return;
    }
    // Corrects the text at once and arms the ticker again. Without info it does neither; the next
    // load's refresh() does.
    onTick();
}

void DecayCardState::onReloadDue() {
    // A reload skipped in the background is made up for by onResumedChanged().
    if (AppLifecycle::instance().isResumed())
        reload();
}

void DecayCardState::onResumedChanged(bool resumed) {
    if (resumed)
        reload();
}
