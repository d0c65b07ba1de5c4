#include "my_card_screen.h"

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/window_exposure.h"
#include "services/socket_manager.h"

#include <QPointer>
#include <algorithm>

using namespace std::chrono_literals;

namespace {

// In UTC: the card only measures spans from these, and a UTC date-time is a bare number, which
// the clock's every tick can compare without allocating.
std::optional<QDateTime> toDateTime(const std::optional<qint64>& milliseconds) {
    if (!milliseconds)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*milliseconds, Qt::UTC);
}

} // namespace

MyCardScreen::MyCardScreen(SocketManager& socketManager, QObject* parent,
                           DeviceInfoSource deviceInfo)
    : QObject(parent)
    , m_socketManager(socketManager)
    , m_http(*new HttpClient)
    , m_session(socketManager, m_http, m_serviceClock, m_schedule, m_update, m_messages,
                std::move(deviceInfo))
    , m_claim(m_session, m_schedule, m_update, socketManager, m_http, m_messages)
    , m_presence(m_session, m_schedule, m_messages)
    , m_tabs(m_session, m_http)
    , m_leave(m_session, m_claim, m_update, socketManager, m_http, m_messages)
    , m_links(m_messages) {
    connect(&m_http, &HttpClient::replied, &m_serviceClock, &ServiceClock::noteReply);
    wireParts();
    m_shownView = view();
    m_shownCode = code();
    m_shownMessage = message();

    m_socketManager.authRequiredStream().listen(
        this, [this](const QString& message) { m_leave.returnToLogin(message); });
    m_session.readDevice();
    m_session.start();
    m_schedule.restartCooldown(m_serviceClock.nowMilliseconds());
    subscribe();

    m_ticker = Clock::instance().createTimer();
    m_ticker->setSingleShot(true);
    connect(m_ticker.get(), &Timer::timeout, this, &MyCardScreen::onTick);
    connect(&WindowExposure::instance(), &WindowExposure::exposedChanged, this,
            &MyCardScreen::onExposedChanged);
    // Out of sight, a claim that falls due sooner than the tick planned, by a reply's new session
    // times or the service's clock, still comes at its second.
    connect(&m_schedule, &ClaimSchedule::changed, this, &MyCardScreen::followClaimDue);
    connect(&m_http, &HttpClient::replied, this, &MyCardScreen::followClaimDue);
    m_tickerStartedAt = Clock::instance().monotonicMilliseconds();
    scheduleTick(1);
}

MyCardScreen::~MyCardScreen() {
    m_ticker->stop();
    // Done while the relay to inGameNoticeCloseRequested still stands: once the members are
    // destroyed the view could no longer be told.
    m_presence.closeNotice();
    // Aborted now, the requests in flight finish on the event loop's next pass, through the
    // client: it goes after them.
    m_http.close();
    m_http.deleteLater();
}

void MyCardScreen::wireParts() {
    connect(&m_session, &CardSession::changed, this, [this] {
        emit sessionChanged();
        refreshStatus();
    });
    connect(&m_schedule, &ClaimSchedule::changed, this, &MyCardScreen::sessionChanged);
    connect(&m_claim, &PointsClaim::claimInFlightChanged, this,
            &MyCardScreen::claimInFlightChanged);
    connect(&m_claim, &PointsClaim::credited, this, &MyCardScreen::pointsCredited);
    connect(&m_presence, &GamePresence::countingPaused, this, &MyCardScreen::countingPaused);
    connect(&m_presence, &GamePresence::countingResumed, this, &MyCardScreen::countingResumed);
    connect(&m_update, &UpdatePolicy::changed, this, [this] {
        emit updateChanged();
        refreshStatus();
    });
    connect(&m_tabs, &CardTabLists::selectionChanged, this, &MyCardScreen::tabsChanged);
    connect(&m_tabs, &CardTabLists::onlineSessionsChanged, this,
            &MyCardScreen::onlineSessionsChanged);
    connect(&m_tabs, &CardTabLists::unclaimedBoxesChanged, this,
            &MyCardScreen::unclaimedBoxesChanged);
    connect(&m_presence, &GamePresence::noticeRequested, this,
            &MyCardScreen::inGameNoticeRequested);
    connect(&m_presence, &GamePresence::noticeCloseRequested, this,
            &MyCardScreen::inGameNoticeCloseRequested);
    connect(&m_session, &CardSession::sessionStoreAnsweredAgain, this,
            &MyCardScreen::sessionStoreAnsweredAgain);
    connect(&m_session, &CardSession::signInRefused, &m_leave, &CardLeave::returnToLogin);
    connect(&m_session, &CardSession::gameEntered, &m_presence,
            &GamePresence::handleInGameLoginDetected);
    connect(&m_session, &CardSession::gameLeft, &m_presence,
            [this](const Json& event, const PlayerData& record) {
                m_presence.handleGameLogoutDetected(event, record);
            });
    connect(&m_session, &CardSession::linkRestored, &m_tabs, &CardTabLists::onLinkRestored);
}

void MyCardScreen::subscribe() {
    // The screen is each listener's context: its tear-down ends them.
    m_socketManager.inGameLoginStream().listen(
        this, [this](const Json& e) { m_presence.handleInGameLoginDetected(e); });
    m_socketManager.gameLogoutStream().listen(
        this, [this](const Json& e) { m_presence.handleGameLogoutDetected(e); });
    m_socketManager.versionUpdateStream().listen(this,
                                                 [this](const Json& e) { onVersionEvent(e); });
    startDetached(m_socketManager.checkAppVersionUpdate(),
                  QStringLiteral("Error checking the version"), lcSession());
    m_socketManager.onlineStatusStream().listen(
        this, [this](const bool& up) { m_session.onLinkStatus(up); });
}

MyCardScreen::View MyCardScreen::view() const {
    // The first match wins. The update screen covers even a signed-in member's card, and an EOS ID
    // without a record means that the check has not brought one yet.
    if (m_update.showsUpdateScreen())
        return View::Update;
    if (!m_session.hasEosId())
        return View::SignedOut;
    if (!m_session.playerData())
        return View::Checking;
    return View::Card;
}

std::optional<QDateTime> MyCardScreen::sessionStart() const {
    return toDateTime(m_schedule.sessionStart());
}

std::optional<QDateTime> MyCardScreen::lastClaimAt() const {
    return toDateTime(m_schedule.lastClaimAt());
}

void MyCardScreen::refreshStatus() {
    const View shownView = view();
    if (shownView == m_shownView && code() == m_shownCode && message() == m_shownMessage)
        return;
    // Stored before the signal, so that a refresh set off by a listener compares with the new
    // values and does not announce the same change twice.
    m_shownView = shownView;
    m_shownCode = code();
    m_shownMessage = message();
    emit statusChanged();
}

qint64 MyCardScreen::tickNow() const {
    // Rounded, so that a timer firing a little early still counts its period.
    return (Clock::instance().monotonicMilliseconds() - m_tickerStartedAt + 500) / 1000;
}

void MyCardScreen::scheduleTick(qint64 tick) {
    m_nextTick = tick;
    const qint64 wait = m_tickerStartedAt + tick * 1000 - Clock::instance().monotonicMilliseconds();
    m_ticker->start(std::chrono::milliseconds(std::max<qint64>(wait, 0)));
}

// While nobody sees the card, only the heartbeat's tick and the one at which a claim falls due
// wake the screen: nothing else a tick does matters then.
qint64 MyCardScreen::nextUnseenTick(qint64 tick) const {
    qint64 next = (tick / 10 + 1) * 10;
    if (const std::optional<qint64> due = m_schedule.nextClaimDue()) {
        const qint64 dueIn = *due - m_serviceClock.nowMilliseconds();
        const qint64 sinceStart = Clock::instance().monotonicMilliseconds() - m_tickerStartedAt;
        // The first tick at or after the due moment, as the ticks in sight would find it.
        const qint64 dueTick = (sinceStart + dueIn + 999) / 1000;
        next = std::clamp(dueTick, tick + 1, next);
    }
    return next;
}

void MyCardScreen::onTick() {
    const qint64 n = tickNow();
    if (n < m_nextTick) {
        scheduleTick(m_nextTick);
        return;
    }
    // A tick the hidden card slept through still counts its tenth.
    const bool tenth = n / 10 > m_lastTick / 10;
    m_lastTick = n;
    const bool seen = WindowExposure::instance().isExposed();
    scheduleTick(seen ? n + 1 : nextUnseenTick(n));
    if (m_session.isBusy())
        return;
    if (seen)
        emit ticked();
    if (tenth)
        m_session.beat();
    m_claim.check30MinAutoOnlineUpdate();
    if (tenth && seen)
        m_tabs.reloadSelected();
}

void MyCardScreen::followClaimDue() {
    if (WindowExposure::instance().isExposed())
        return;
    const qint64 next = nextUnseenTick(std::max(m_lastTick, tickNow() - 1));
    if (next < m_nextTick)
        scheduleTick(next);
}

void MyCardScreen::onExposedChanged(bool exposed) {
    if (!exposed)
        return;
    // Back in sight: the texts move on from now, and the list shown is fetched again, as its
    // ticks were skipped.
    scheduleTick(tickNow() + 1);
    if (m_session.isBusy())
        return;
    emit ticked();
    m_tabs.reloadSelected();
}

void MyCardScreen::onVersionEvent(const Json& event) {
    if (const std::optional<QString> text = m_update.applyVersionEvent(event))
        m_session.setMessage(*text);
}

void MyCardScreen::onSignedIn(const QString& eosId, const Json& reply) {
    m_session.onSignedIn(eosId, reply);
}

void MyCardScreen::selectTab(int tab) {
    m_tabs.select(tab);
}

void MyCardScreen::togglePlayTime() {
    m_tabs.togglePlayTime();
}

void MyCardScreen::endOnlineSession(bool signOut) {
    m_leave.endOnlineSession(signOut);
}

void MyCardScreen::skipUpdate() {
    m_update.skip(m_session.playerData().has_value());
    // A member who is signed in but has no record would be left on the checking view, so the
    // session is started again. With a record the card can be shown as it is.
    if (m_session.hasEosId() && !m_session.playerData())
        m_session.start();
}

void MyCardScreen::downloadUpdate(const QString& link) {
    m_links.openDownload(link);
}

void MyCardScreen::openBannerUpdate(const QString& link) {
    m_links.openBannerLink(link);
}

void MyCardScreen::inGameNoticeClosed() {
    m_presence.noticeClosed();
}

QString MyCardScreen::openInGameNotice() const {
    return m_presence.openNotice().value_or(QString());
}
