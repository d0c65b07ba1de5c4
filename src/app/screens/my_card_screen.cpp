/*
 * Drives the card screen: it holds the EOS ID, player record, session start and last claim time,
 * and changes them from socket events, a one-second tick and the user's actions. Full checks and
 * heartbeats share _checkInFlight, so one runs at a time, and a full check asked for meanwhile
 * follows afterwards. Leaving the card or losing the sign-in sets _isBusy, which holds back ticks,
 * checks and claims until it is over. Tasks run detached through start, and those that touch the
 * screen after a wait hold a QPointer, because the screen can be destroyed meanwhile.
 */
#include "my_card_screen.h"

#include "app_lifecycle.h"
#include "auth_session.h"
#include "background_session_handover.h"
#include "card_api.h"
#include "clock.h"
#include "completion.h"
#include "device_info.h"
#include "eos_service.h"
#include "event_loop.h"
#include "failure.h"
#include "json_reading.h"
#include "listing_api.h"
#include "log.h"
#include "preference_store.h"
#include "profile_header_display.h"
#include "service_date_time.h"
#include "session_store_notices.h"
#include "socket_manager.h"
#include "stored_keys.h"
#include "url_launcher.h"

#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <limits>

using namespace std::chrono_literals;

namespace {

// Stands in when a refused sign-in brings no message of its own.
const QString signInAgain = QStringLiteral("กรุณาเข้าสู่ระบบด้วย Discord ใหม่");
// Shown as the minimum version when a forced update names none.
const QString fallbackVersion = QStringLiteral("3.1.1.0");
// Ten seconds short of 30 minutes. Both the time since the last claim and the running session must
// reach it.
constexpr qint64 claimDueSeconds = 1790;
// A refused claim is due again 50 s after the moment it was taken: 1740 + 50 = 1790.
constexpr qint64 claimRetryOffsetSeconds = 1740;
// Given to the wait for a running check and again to the wait for a running claim, so the two can
// add up to 40 s.
constexpr auto leaveWait = 20s;
constexpr auto storeNoticeDuration = 8s;

using JsonReading::member;

// The text form of a member, none when it is absent or null.
std::optional<QString> optionalText(const Json& object, const char* name) {
    const Json* value = member(object, name);
    if (!value)
        return std::nullopt;
    return JsonReading::textForm(*value);
}

// A member that must be text when present.
std::optional<QString> textMember(const Json& object, const char* name) {
    const Json* value = member(object, name);
    if (!value)
        return std::nullopt;
    // Stricter than optionalText, which takes the text form of whatever is there: a number in
    // place of a link or version is an error here.
    if (!value->is_string())
        throw DecodeError(QStringLiteral("type '%1' is not a subtype of type 'String?' of '%2'")
                              .arg(QString::fromUtf8(value->type_name()), QLatin1String(name)));
    return QString::fromStdString(value->get<std::string>());
}

// An empty list gives false, so a player without ranks has no session to count.
bool hasActiveRank(const PlayerData& record) {
    const auto& ranks = record.timedPermissions();
    return std::any_of(ranks.cbegin(), ranks.cend(), [](const auto& r) { return !r.isExpired(); });
}

// Absent text stays none, so that callers can choose their own fallback. The result is in
// milliseconds since the epoch, the unit in which session starts and claim times are kept.
std::optional<qint64> parsedTime(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    return ServiceDateTime::parse(*text).toMSecsSinceEpoch();
}

// The reply's `code`, which must be an integer when present.
std::optional<int> replyCode(const Json& reply) {
    const Json* code = member(reply, "code");
    if (!code)
        return std::nullopt;
    // The number 200.0 and the text "200" are refused too, as neither is a JSON integer.
    if (!code->is_number_integer())
        throw DecodeError(QStringLiteral("type '%1' is not a subtype of type 'int?'")
                              .arg(QString::fromUtf8(code->type_name())));
    // Read as int, a code past its range would wrap and could come out as 200.
    const bool fits = code->is_number_unsigned()
                          ? code->get<quint64>() <= quint64(std::numeric_limits<int>::max())
                          : code->get<qint64>() >= std::numeric_limits<int>::min() &&
                                code->get<qint64>() <= std::numeric_limits<int>::max();
    if (!fits)
        throw DecodeError(QStringLiteral("the reply's code %1 is out of range")
                              .arg(QString::fromStdString(code->dump())));
    return code->get<int>();
}

// Code 401 has two meanings. Without data the sign-in is refused, which this detects; with data
// the app is below the minimum version, which applyCheckFailure handles.
bool isSignInRefusal(const Json& reply) {
    const Json* code = member(reply, "code");
    // Compared as JSON numbers, so that no wrapped value passes for 401.
    return code && code->is_number_integer() && *code == 401 && !member(reply, "data");
}

bool isHttpsLink(const QString& link) {
    // StrictMode refuses a malformed link, such as one with a bare space, where the default mode
    // would repair it. QUrl gives the scheme in lower case, so "HTTPS" passes as well.
    const QUrl url(link, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https");
}

} // namespace

// Subscribes to the socket's streams and starts the first reads. These run detached, so the device
// identity and the EOS ID may still be missing when the constructor returns. An empty deviceInfo
// is replaced by getDeviceInfo, so _deviceInfo can be called without a check.
MyCardScreen::MyCardScreen(SocketManager& socketManager, QObject* parent,
                           DeviceInfoSource deviceInfo)
    : QObject(parent)
    , _socketManager(socketManager)
    , _deviceInfo(deviceInfo ? std::move(deviceInfo) : [] { return getDeviceInfo(); }) {
    // The callbacks below hold this pointer instead of a bare this and do nothing once the screen
    // is gone.
    QPointer<MyCardScreen> self(this);
    _authRequiredSubscription =
        _socketManager.authRequiredStream().listen([self](const QString& m) {
            if (self)
                self->start(self->_returnToLogin(m), "Error returning to sign-in");
        });
    start(_initializeHwId(), "Error reading the device identity");
    start(_loadEosId(), "Error loading EOS ID");
    // Until a check brings the service's own claim time the cooldown counts from now, which keeps
    // a claim from going out right after the start.
    _lastClaimAt = now();
    _inGameLoginSubscription = _socketManager.inGameLoginStream().listen([self](const Json& e) {
        if (self)
            self->_handleInGameLoginDetected(e);
    });
    _gameLogoutSubscription = _socketManager.gameLogoutStream().listen([self](const Json& e) {
        if (self)
            self->start(self->_handleGameLogoutDetected(e), "Error taking up the card session");
    });
    _versionUpdateSubscription = _socketManager.versionUpdateStream().listen([self](const Json& e) {
        if (self)
            self->_onVersionEvent(e);
    });
    start(_socketManager.checkAppVersionUpdate(), "Error checking the version");
    _onlineStatusSubscription = _socketManager.onlineStatusStream().listen([self](const bool& up) {
        if (self)
            self->_onLinkStatus(up);
    });

    _ticker = Clock::instance().createTimer();
    connect(_ticker.get(), &Timer::timeout, this, &MyCardScreen::_onTick);
    // Tick numbers are counted from this moment on the monotonic clock, so setting the system time
    // does not shift the ten-second beat.
    _tickerStartedAt = Clock::instance().monotonicMilliseconds();
    _ticker->start(1s);
}

// Stops the tick and the subscriptions before anything else. The close request can still be
// emitted here, because the QObject base is destroyed only after this body; without it an open
// notice would outlive its screen.
MyCardScreen::~MyCardScreen() {
    _ticker->stop();
    _versionUpdateSubscription.cancel();
    _inGameLoginSubscription.cancel();
    _gameLogoutSubscription.cancel();
    _onlineStatusSubscription.cancel();
    _authRequiredSubscription.cancel();
    if (_inGameDialogOpen && _inGameDialogContext)
        emit inGameNoticeCloseRequested();
    _inGameDialogOpen = false;
    _inGameDialogContext = false;
    _lastClaimAt.reset();
}

// Nobody waits for the task: code after a call to start can run before the task has finished.
void MyCardScreen::start(QCoro::Task<void> task, const char* what) {
    startDetached(std::move(task), QString::fromLatin1(what));
}

qint64 MyCardScreen::now() {
    return Clock::instance().nowMilliseconds();
}

std::optional<QDateTime> MyCardScreen::toDateTime(const std::optional<qint64>& milliseconds) {
    if (!milliseconds)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*milliseconds);
}

// The order decides. Code 401 covers everything else, so an update notice hides even a loaded card
// until skipUpdate or _returnToLogin replaces the code. After that a missing EOS ID counts before
// a missing record.
MyCardScreen::View MyCardScreen::view() const {
    if (_code == 401)
        return View::Update;
    if (!hasEosId())
        return View::SignedOut;
    if (!_playerData)
        return View::Checking;
    return View::Card;
}

std::optional<QString> MyCardScreen::updateTarget() const {
    return _downloadUrlMsix ? _downloadUrlMsix : _downloadUrl;
}

// _sessionKnownUntil is the moment up to which the session's state is known. Losing the link sets
// it, but regaining the link does not clear it: that is left to noteSessionReply, since a
// connection alone says nothing about the session.
void MyCardScreen::_onLinkStatus(bool connected) {
    if (!connected) {
        // The link is reported down again at every failed attempt; the first moment counts.
        if (!_linkConnected && _sessionKnownUntil)
            return;
        _linkConnected = false;
        // If the link came back and fell again before a reply arrived, the earlier moment stays.
        if (!_sessionKnownUntil)
            _sessionKnownUntil = now();
        emit changed();
        return;
    }
    _linkConnected = true;
    emit changed();
    if (!hasEosId())
        return;
    // The session start that every connection asks for also tells what the service still counts.
    start(_loadEosId(), "Error loading EOS ID");
    if (_selectedTab == 1)
        start(_loadActiveSessions(), "Error loading active sessions");
}

void MyCardScreen::noteSessionReply() {
    // A reply that arrives after the link went down again says nothing about the time after it.
    if (_socketManager.isConnected())
        _sessionKnownUntil.reset();
    else
        _sessionKnownUntil = now();
}

bool MyCardScreen::isRecommendedBannerShown() const {
    return _hasNewVersion && !_isForceUpdate && !_updateDismissed;
}

void MyCardScreen::_onTick() {
    // Rounded, so that a timer firing a little early still counts its period.
    const qint64 n = (Clock::instance().monotonicMilliseconds() - _tickerStartedAt + 500) / 1000;
    // No tick is announced either while leaving is under way, so whatever follows ticked pauses
    // too.
    if (_isBusy)
        return;
    emit ticked();
    // A tick at 9990 ms gives (9990 + 500) / 1000 = 10 and is on the beat; without the added half
    // second it would be 9, and the beat would be lost if the next tick came at 11 s.
    const bool tenth = n % 10 == 0;
    if (_eosId && tenth)
        start(_periodicCheckStatus(), "Error in the heartbeat");
    // Without an EOS ID there is no heartbeat: the stored session is read again on its beat.
    else if (_sessionStoreUnreachable && tenth)
        start(_loadEosId(), "Error loading EOS ID");
    // Asked at every tick, not just on the beat. It returns at once until both times are due, so a
    // claim goes out about a second after falling due.
    start(_check30MinAutoOnlineUpdate(), "Error claiming points");
    if (_selectedTab == 1 && _eosId && tenth)
        start(_loadActiveSessions(), "Error loading active sessions");
    if (_selectedTab == 2 && _eosId && tenth)
        start(_loadUnclaimedBoxes(), "Error loading unclaimed boxes");
}

// Until this has finished _deviceId is empty and _check30MinAutoOnlineUpdate sends no claim.
QCoro::Task<void> MyCardScreen::_initializeHwId() {
    QPointer<MyCardScreen> self(this);
    const DeviceInfo device = co_await _deviceInfo();
    if (!self)
        co_return;
    _deviceId = device.deviceId;
    _appVersion = device.version;
    emit changed();
}

// Ends a check or heartbeat: it releases whoever waits for it, then frees the slot, and only then
// starts a reload that was put off. With the slot still taken, that reload would merely put itself
// off again. While the screen is busy the put-off reload is dropped.
void MyCardScreen::finishCheck() {
    if (_checkInFlight) {
        _checkInFlight->complete();
        _checkInFlight.reset();
    }
    if (_reloadPending) {
        _reloadPending = false;
        if (!_isBusy)
            start(_loadEosId(), "Error loading EOS ID");
    }
}

// Reads the stored session, asks the service about it and applies the answer. A call during
// another check only sets _reloadPending, so several such calls lead to one further run. Failures
// are caught and kept until finishCheck has run, because a slot left taken would block later
// checks and heartbeats.
QCoro::Task<void> MyCardScreen::_loadEosId() {
    if (_isBusy)
        co_return;
    if (_checkInFlight) {
        _reloadPending = true;
        co_return;
    }
    _checkInFlight = Completion::create();
    QPointer<MyCardScreen> self(this);

    std::optional<QString> name;
    std::optional<QString> storedEosId;
    bool signedOut = false;
    std::exception_ptr storeFailure;
    try {
        PreferenceStore& preferences = *co_await PreferenceStore::get();
        name = co_await preferences.readText(StoredKeys::playerName);
        // Without a token the screen counts as signed out, even if an EOS ID is still stored, so
        // the ID is not read.
        if (!co_await AuthSession::loadToken()) {
            co_await AuthSession::clear();
            signedOut = true;
        } else {
            storedEosId = co_await preferences.readText(StoredKeys::eosId);
        }
    } catch (...) {
        storeFailure = std::current_exception();
    }
    // The screen may have been destroyed during the waits above, so no member may be touched
    // before this test.
    if (!self)
        co_return;
    if (!storeFailure && !_isBusy)
        noteSessionStoreAnswered();
    // _isBusy was false on entry but can have turned true during the waits. Leaving then takes
    // precedence, and the ID and name just read are dropped.
    if (storeFailure || signedOut || _isBusy) {
        if (signedOut) {
            _eosId.reset();
            emit changed();
        }
        if (isFailureOf<StoreError>(storeFailure) && !_isBusy)
            noteSessionStoreUnreachable();
        // Comes before the rethrow, so that the slot is free after a failure as well.
        finishCheck();
        if (storeFailure)
            std::rethrow_exception(storeFailure);
        co_return;
    }

    // With the ID set and no record yet, view() goes from SignedOut to Checking while the service
    // is asked.
    _eosId = storedEosId;
    _playerName = name;
    emit changed();
    if (!hasEosId()) {
        finishCheck();
        co_return;
    }
    // A copy, because _eosId can be replaced or emptied during the waits below, and isStillOn has
    // to be asked about the ID this check was for.
    const QString eosId = *_eosId;

    co_await BackgroundSessionHandover::endBackgroundSession();
    if (!self)
        co_return;
    Json reply;
    std::exception_ptr failure;
    try {
        reply = co_await EosService::checkEosIdAPI(eosId, name);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure && isStillOn(eosId)) {
        try {
            // Tested first: in the last branch a refused sign-in would only show an error and
            // leave the EOS ID in place.
            if (isSignInRefusal(reply)) {
                const auto message = optionalText(reply, "message");
                start(_returnToLogin(message.value_or(signInAgain)), "Error returning to sign-in");
            } else if (const std::optional<int> code = replyCode(reply); code == 200) {
                const Json* data = member(reply, "data");
                if (!data || !data->is_object())
                    throw DecodeError(QStringLiteral("The check reply has no player record"));
                applyCheckSuccess(reply, PlayerData::fromJson(*data));
            } else {
                applyCheckFailure(reply, code);
            }
        } catch (...) {
            // A reply that cannot be decoded is treated like a failed call, so
            // applyConnectionFailure below takes the card down.
            failure = std::current_exception();
        }
    }
    if (failure && !_isBusy) {
        if (isFailureOf<StoreError>(failure))
            noteSessionStoreUnreachable();
        else
            applyConnectionFailure();
        Log::console(QStringLiteral("Error loading EOS ID info: ") + describeFailure(failure));
    }
    finishCheck();
}

void MyCardScreen::applyCheckSuccess(const Json& reply, PlayerData record) {
    // Everything that can fail is worked out before the state changes.
    const std::optional<qint64> lastClaim = parsedTime(record.lastClaimTime());
    const std::optional<qint64> sessionStart = parsedTime(record.sessionStartTime());
    const qint64 at = now();

    // The rule is the one SessionTimer follows: no session without an active rank or while in the
    // game. Otherwise the service's start wins, then the start already held, then this moment, so
    // a reply without a start does not set a running session back to zero.
    if (!hasActiveRank(record) || record.isOnline())
        _sessionStart.reset();
    else
        _sessionStart = sessionStart ? sessionStart : (_sessionStart ? _sessionStart : at);
    // Without a last claim the cooldown has already run out.
    _lastClaimAt = lastClaim.value_or(at - 1800 * 1000);
    _message = optionalText(reply, "message").value_or(QStringLiteral("ดึงข้อมูลสำเร็จ"));
    // A good check must not take away an update notice that is already up.
    if (_code != 401)
        _code = 200;
    _playerData = std::move(record);
    noteSessionReply();
    emit changed();
}

// Handles a reply with any code but 200, or with none. Code 401 with data forces an update. The
// version fields are read into locals first, because textMember throws on a wrong type and a
// forced update must not be half applied.
void MyCardScreen::applyCheckFailure(const Json& reply, std::optional<int> code) {
    const Json* data = member(reply, "data");
    const bool belowMinimum = code == 401 && data;
    std::optional<QString> downloadUrl, downloadUrlMsix, lastVersion, minVersion;
    if (belowMinimum) {
        downloadUrl = textMember(*data, "downloadUrl");
        downloadUrlMsix = textMember(*data, "downloadUrlMsix");
        lastVersion = textMember(*data, "lastVersion");
        minVersion = textMember(*data, "minVersion");
    }

    // Without a record a card that was on show gives way to Checking, or to Update for code 401.
    _playerData.reset();
    if (_code != 401)
        _code = code.value_or(400);
    _message =
        optionalText(reply, "message").value_or(QStringLiteral("เกิดข้อผิดพลาดในการตรวจสอบ EosID"));
    if (belowMinimum) {
        _isForceUpdate = true;
        _downloadUrl = downloadUrl;
        // The plain link fills in for a missing MSIX link, so updateTarget returns whichever one
        // the service sent.
        _downloadUrlMsix = downloadUrlMsix ? downloadUrlMsix : downloadUrl;
        _lastVersion = lastVersion;
        _minVersion = minVersion;
    }
    emit changed();
}

// Drops the record but keeps _sessionStart and _lastClaimAt, so a later good check without a start
// time goes on counting from the one held.
void MyCardScreen::applyConnectionFailure() {
    _playerData.reset();
    if (_code != 401)
        _code = 500;
    _message = QStringLiteral("ไม่สามารถเชื่อมต่อเซิร์ฟเวอร์ได้ (กรุณาเช็กเน็ตหรือติดต่อแอดมิน)");
    emit changed();
}

// While the flag is set no claim is sent, and on a screen without an EOS ID _onTick reads the
// store again every ten seconds. noteSessionStoreAnswered clears it.
void MyCardScreen::noteSessionStoreUnreachable() {
    _sessionStoreUnreachable = true;
    // Over the card the message bar says it at every failed read; the sign-in card and the
    // status panel show the screen's message.
    if (!_playerData)
        _message = SessionStoreNotices::unreachable;
    else if (!_messages.isVisible() || _messages.text() != SessionStoreNotices::unreachable)
        _messages.show(
            {SessionStoreNotices::unreachable, TransientMessages::failure, storeNoticeDuration});
    emit changed();
}

// Acts on the first good read and on the first one after a failure; further good reads change
// nothing and emit nothing. The unreachable notice is taken down only where it is still the
// current text, so newer messages survive.
void MyCardScreen::noteSessionStoreAnswered() {
    // Kept before the flag is cleared, as the clean-up and the last signal both depend on it.
    const bool again = _sessionStoreUnreachable;
    if (_sessionStoreRead && !again)
        return;
    _sessionStoreRead = true;
    _sessionStoreUnreachable = false;
    if (again) {
        if (_message == SessionStoreNotices::unreachable)
            _message.clear();
        if (_messages.text() == SessionStoreNotices::unreachable)
            _messages.removeCurrent();
    }
    emit changed();
    if (again)
        emit sessionStoreAnsweredAgain();
}

void MyCardScreen::onSignedIn(const QString& eosId, const Json& reply) {
    // Read before _eosId changes: at() throws when data is missing, and the screen then stays as
    // it was.
    PlayerData record = PlayerData::fromJson(reply.at("data"));
    _eosId = eosId;
    noteSessionStoreAnswered();
    applyCheckSuccess(reply, std::move(record));
    if (AuthSession::isTokenUnsaved())
        _messages.show(
            {SessionStoreNotices::notRemembered, TransientMessages::neutral, storeNoticeDuration});

    // The hand-over carries no name: it shows once the store has answered.
    QPointer<MyCardScreen> self(this);
    // The values come in as parameters, not captures. Parameters are copied into the coroutine's
    // own frame, while captures live in the lambda object, which is gone once onSignedIn returns.
    auto readName = [](QPointer<MyCardScreen> self, QString eosId) -> QCoro::Task<void> {
        PreferenceStore& preferences = *co_await PreferenceStore::get();
        const auto name = co_await preferences.readText(StoredKeys::playerName);
        if (self && self->isStillOn(eosId)) {
            self->_playerName = name;
            emit self->changed();
        }
    };
    start(readName(self, eosId), "Error reading the player name");
}

// The heartbeat, a quiet form of _loadEosId. It asks about the ID in hand and leaves the card
// standing when the call fails. A refusal leads to sign-in and needsReconnect to a full check; a
// record is compared with the one held to notice the player entering or leaving the game.
QCoro::Task<void> MyCardScreen::_periodicCheckStatus() {
    // A heartbeat that finds the slot taken is not put off like a full check, as the next one is
    // due in ten seconds.
    if (_isForceUpdate || !hasEosId() || _isBusy || _checkInFlight || !_socketManager.isConnected())
        co_return;
    _checkInFlight = Completion::create();
    const QString eosId = *_eosId;
    QPointer<MyCardScreen> self(this);

    std::optional<Json> reply;
    std::exception_ptr failure;
    try {
        PreferenceStore& preferences = *co_await PreferenceStore::get();
        const auto name = co_await preferences.readText(StoredKeys::playerName);
        reply = co_await EosService::checkEosIdAPI(eosId, name, true);
    } catch (...) {
        // A failed heartbeat is simply followed by the next one.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (isFailureOf<StoreError>(failure) && isStillOn(eosId)) {
        Log::console(QStringLiteral("Heartbeat: the stored session cannot be read: ") +
                     describeFailure(failure));
        noteSessionStoreUnreachable();
    }
    if (reply && isStillOn(eosId)) {
        noteSessionStoreAnswered();
        try {
            const Json* data = member(*reply, "data");
            const Json* needsReconnect = data ? member(*data, "needsReconnect") : nullptr;
            if (isSignInRefusal(*reply)) {
                const auto message = optionalText(*reply, "message");
                start(_returnToLogin(message.value_or(signInAgain)), "Error returning to sign-in");
            } else if (needsReconnect && *needsReconnect == true) {
                // A full check cannot start while this heartbeat holds the slot, so it is left to
                // finishCheck below.
                _reloadPending = true;
            } else if (replyCode(*reply) == 200 && data) {
                PlayerData record = PlayerData::fromJson(*data);
                // Follows fromJson on purpose: a record that cannot be read does not count as news
                // about the session.
                noteSessionReply();
                // Taken from the record held before this reply, and false without one. Leaving the
                // game is thus a change from online to offline between two records.
                const bool wasInGame = _playerData && _playerData->isOnline();
                if (!record.isOnline() && wasInGame) {
                    const Json event = {{"message", "ตรวจพบการออกจากระบบเกมแล้ว"}};
                    // The record goes along because a reload from here would find the slot still
                    // taken and be put off.
                    start(_handleGameLogoutDetected(event, std::move(record)),
                          "Error taking up the card session");
                } else if (!record.isOnline()) {
                    // The start is chosen as in applyCheckSuccess, but _lastClaimAt, _code and
                    // _message are left alone.
                    const std::optional<qint64> sessionStart =
                        parsedTime(record.sessionStartTime());
                    if (hasActiveRank(record))
                        _sessionStart =
                            sessionStart ? sessionStart : (_sessionStart ? _sessionStart : now());
                    else
                        _sessionStart.reset();
                    _playerData = std::move(record);
                    emit changed();
                } else if (_sessionStart || !_playerData || !wasInGame) {
                    // Reached on entering the game, or when a session start is still held or no
                    // record is. Where a record is held, the handler marks it online and clears
                    // the start, so later heartbeats pass this by and do not handle the same entry
                    // again.
                    Json event = {{"message", "พบการเข้าสู่ระบบเกม"}};
                    if (record.mapName())
                        event["mapName"] = record.mapName()->toStdString();
                    _handleInGameLoginDetected(event);
                }
            }
        } catch (...) {
            // An unreadable heartbeat reply changes nothing.
        }
    }
    // Also reached after an unreadable reply, since the catch above swallows it; the slot must be
    // freed either way.
    finishCheck();
}

// A failed fetch is logged and the list shown before stays.
QCoro::Task<void> MyCardScreen::_loadActiveSessions() {
    QPointer<MyCardScreen> self(this);
    QList<Json> sessions;
    try {
        sessions = co_await fetchActiveSessions();
    } catch (const std::exception& failure) {
        Log::console(QStringLiteral("Error loading active sessions in UI: ") +
                     describeFailure(failure));
        co_return;
    }
    if (!self)
        co_return;
    _activeSessions = std::move(sessions);
    emit changed();
}

// selectTab starts this without looking for an EOS ID, so the test is made here, before *_eosId is
// read.
QCoro::Task<void> MyCardScreen::_loadUnclaimedBoxes() {
    if (!_eosId)
        co_return;
    QPointer<MyCardScreen> self(this);
    QList<Json> boxes;
    try {
        boxes = co_await fetchUnclaimedBoxes(*_eosId);
    } catch (const std::exception& failure) {
        Log::console(QStringLiteral("Error loading unclaimed boxes in UI: ") +
                     describeFailure(failure));
        co_return;
    }
    if (!self)
        co_return;
    _unclaimedBoxes = std::move(boxes);
    emit changed();
}

QCoro::Task<void> MyCardScreen::_check30MinAutoOnlineUpdate() {
    // While the stored session cannot be read only the heartbeat asks the keychain again.
    if (_isForceUpdate || _isBusy || _claimInFlight || !_socketManager.isConnected() || !_eosId ||
        !_deviceId || !_lastClaimAt || !_sessionStart || _sessionStoreUnreachable)
        co_return;
    const qint64 at = now();
    const qint64 cooldown = (at - *_lastClaimAt) / 1000;
    const qint64 session = (at - *_sessionStart) / 1000;
    // Both times must be due. With the last claim 40 minutes ago and a session of 10 minutes,
    // cooldown is 2400 and session 600, so nothing is sent yet.
    if (cooldown < claimDueSeconds || session < claimDueSeconds)
        co_return;

    Log::console(
        QStringLiteral("🔵 ครบ 30 นาที (ทั้ง Cooldown และ Session) → ส่ง API (autoOnlineCheck)"));
    const QString eosId = *_eosId;
    // The local copy lets complete() run even if the screen, and _claimInFlight with it, is gone
    // by then. The member is what _endOnlineSession waits on.
    auto claim = Completion::create();
    _claimInFlight = claim;
    QPointer<MyCardScreen> self(this);

    std::optional<QString> refusal;
    std::exception_ptr failure;
    try {
        refusal = co_await autoOnlineCheck(eosId, *_deviceId);
    } catch (...) {
        failure = std::current_exception();
    }
    claim->complete();
    if (!self)
        co_return;
    if (_claimInFlight == claim)
        _claimInFlight.reset();
    if (isFailureOf<StoreError>(failure) && isStillOn(eosId))
        noteSessionStoreUnreachable();
    // _lastClaimAt is unchanged after a failed call, so the claim is due again at the next tick,
    // unless the unreachable store holds it back.
    if (failure)
        std::rethrow_exception(failure);
    if (!isStillOn(eosId))
        co_return;

    if (!refusal) {
        // The moment before the call, so the time the call took already counts towards the next
        // cooldown.
        _lastClaimAt = at;
        _messages.show({QStringLiteral("🎉 สะสมแต้มออนไลน์สำเร็จ! คะแนนของคุณถูกเพิ่มแล้ว"),
                        TransientMessages::success, 4s});
        // The result of the claim holds no record, so a full check fetches the new one.
        start(_loadEosId(), "Error loading EOS ID");
    } else {
        // Refused at second 10000, the mark becomes 8260, and at second 10050 the cooldown is 1790
        // again.
        _lastClaimAt = at - claimRetryOffsetSeconds * 1000;
        _messages.show(
            {QStringLiteral("⚠️ การสะสมแต้มขัดข้อง: ") +
                 *refusal,
             TransientMessages::failure, 4s});
    }
    emit changed();
}

// Serves both the socket's event and the heartbeat. It ends the running session and restarts the
// cooldown from now, whether or not a notice can be shown.
void MyCardScreen::_handleInGameLoginDetected(const Json& event) {
    if (_isBusy || !_eosId)
        return;
    // An event for another EOS ID is ignored, while one that names none, like the heartbeat's, is
    // taken as meant for this card.
    if (const auto other = optionalText(event, "eosId"); other && other != _eosId)
        return;
    const QString text =
        optionalText(event, "message").value_or(QStringLiteral("พบการเข้าสู่ระบบเกม"));
    const std::optional<QString> map = optionalText(event, "mapName");

    _sessionStart.reset();
    _lastClaimAt = now();
    if (_playerData) {
        // The record is rebuilt with online set, the event's map if it has one, and no session
        // start. p refers to the old record, which is replaced only after the new one is complete.
        const PlayerData& p = *_playerData;
        _playerData =
            PlayerData(p.players(), p.arkShopPoints(), true, map ? map : p.mapName(),
                       p.timedPermissions(), p.lastClaimTime(), std::nullopt, p.cardTotalPlayTime(),
                       p.gameTotalPlayTime(), p.pointsPerClaim(), p.pointsBreakdown());
    }
    emit changed();

    // One notice at a time, and none while the app is not resumed. A notice passed over here is
    // not kept for later.
    if (_inGameDialogOpen || !AppLifecycle::instance().isResumed())
        return;
    _inGameDialogOpen = true;
    _inGameDialogContext = true;
    const QString mapLine = map && !map->isEmpty() ? QStringLiteral("\nเซิร์ฟเวอร์/แมพ: ") +
                                                         ProfileHeaderDisplay::_formatMapName(map)
                                                   : QString();
    emit inGameNoticeRequested(
        text + mapLine +
        QStringLiteral("\nระบบหยุดสะสมแต้มและรีเซ็ตเวลารอบนี้เป็น 00:00 ขณะอยู่ในเกม\n(เมื่อคุณออกจา"
                       "กเกมแล้ว ระบบจะตรวจสอบและเริ่มนับเวลาใหม่จากศูนย์ให้อัตโนมัติ)"));
}

// Must be called when the notice closes: while _inGameDialogOpen stays set, no further notice is
// requested until a game logout clears it.
void MyCardScreen::inGameNoticeClosed() {
    _inGameDialogOpen = false;
    _inGameDialogContext = false;
}

// The heartbeat passes the record it has just read; the socket's event comes without one and a
// full check fetches it. Both parameters are taken by value, as the caller's objects can be gone
// before the coroutine resumes.
QCoro::Task<void> MyCardScreen::_handleGameLogoutDetected(Json event,
                                                          std::optional<PlayerData> record) {
    if (_isBusy || !_eosId)
        co_return;
    if (const auto other = optionalText(event, "eosId"); other && other != _eosId)
        co_return;
    const QString eosId = *_eosId;
    QPointer<MyCardScreen> self(this);
    Log::console(
        QStringLiteral("🎮 [InGame] Game logout detected! Auto-reconnecting card session..."));

    if (_inGameDialogOpen && _inGameDialogContext)
        emit inGameNoticeCloseRequested();
    _inGameDialogOpen = false;
    _inGameDialogContext = false;

    if (record) {
        const bool active = hasActiveRank(*record);
        if (active) {
            co_await PreferenceStore::get();
            if (!self || !isStillOn(eosId))
                co_return;
        }
        if (!_isBusy && _eosId) {
            const std::optional<qint64> sessionStart = parsedTime(record->sessionStartTime());
            // The start held before is not used here, unlike in a normal check: counting begins at
            // the service's start or, without one, now.
            _sessionStart = active ? std::optional(sessionStart.value_or(now())) : std::nullopt;
            _playerData = std::move(record);
            emit changed();
        }
    } else {
        // Returns at once if another check is running, which then reloads afterwards. A store
        // failure is rethrown from here, and the message below is not shown.
        co_await _loadEosId();
        if (!self)
            co_return;
    }
    _messages.removeCurrent();
    _messages.show({QStringLiteral("🎉 ออกจากเกมแล้ว! ระบบเชื่อมต่อการ์ดออนไลน์และเริ่มนับเวลาสะสมใหม่"
                                   "จากศูนย์เรียบร้อยแล้ว"),
                    QStringLiteral("#10B981"), 5s, true, true});
}

void MyCardScreen::endOnlineSession(bool signOut) {
    start(_endOnlineSession(signOut), "Error ending the card session");
}

// Leaves the card and, with signOut, gives up the sign-in as well. The service is told first, and
// the stored ID and name are removed only after that call has succeeded. If it fails, the screen
// keeps its state and the user can try again.
QCoro::Task<void> MyCardScreen::_endOnlineSession(bool signOut) {
    if (_isBusy || !_eosId)
        co_return;
    // Set before the first wait, so a second request returns at once and no new check or claim
    // starts in between.
    _isBusy = true;
    raiseSessionGeneration();
    emit changed();
    QPointer<MyCardScreen> self(this);

    std::exception_ptr failure;
    try {
        // Work already under way gets time to finish before the session is ended. The local copy
        // is needed because finishCheck empties the member while this waits.
        if (auto check = _checkInFlight)
            co_await check->wait(leaveWait);
        if (auto claim = _claimInFlight)
            co_await claim->wait(leaveWait);
        const DeviceInfo device = co_await _deviceInfo();
        if (device.deviceId.isEmpty() || device.version.isEmpty())
            throw StateError(QStringLiteral("ไม่พบ HWID หรือ Version"));
        co_await updateEosIdAndSession(*_eosId, device.deviceId, device.version);
        PreferenceStore& preferences = *co_await PreferenceStore::get();
        co_await preferences.remove(StoredKeys::eosId);
        co_await preferences.remove(StoredKeys::playerName);
        if (signOut) {
            co_await AuthSession::clear();
            _socketManager.clearAuthentication();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // Without the token the service cannot be told either; the keychain's own text is for
        // the log.
        const bool keychain = isFailureOf<StoreError>(failure);
        if (keychain)
            Log::console(QStringLiteral("Error ending the card session: ") +
                         describeFailure(failure));
        _messages.show(
            {QStringLiteral("ยังปิดเซสชันไม่สำเร็จ กรุณาลองอีกครั้ง: ") +
                 (keychain ? SessionStoreNotices::unreachable : describeFailure(failure)),
             TransientMessages::failure, 4s});
    } else {
        _eosId.reset();
        _playerData.reset();
        _playerName.reset();
        _message.clear();
        _sessionStart.reset();
        _lastClaimAt.reset();
    }
    // Cleared after failure and success alike; left set, it would stop the ticks for good.
    _isBusy = false;
    emit changed();
}

// Run when the socket or a check reports that a new sign-in is needed. Unlike _endOnlineSession it
// does not tell the service that the session ends, and it does not wait for a running check or
// claim. A second call during the first returns at once.
QCoro::Task<void> MyCardScreen::_returnToLogin(QString message) {
    if (_isBusy)
        co_return;
    _isBusy = true;
    raiseSessionGeneration();
    QPointer<MyCardScreen> self(this);

    std::exception_ptr failure;
    try {
        _socketManager.clearAuthentication();
        co_await AuthSession::clear();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        _eosId.reset();
        _playerName.reset();
        _playerData.reset();
        _sessionStart.reset();
        _lastClaimAt.reset();
        // Also replaces a 401, so that view() gives SignedOut with the message and not Update.
        _code = 400;
        _message = message;
    }
    _isBusy = false;
    emit changed();
    // Thrown only after _isBusy is false again, so the screen stays usable; the session state was
    // then left as it was.
    if (failure)
        std::rethrow_exception(failure);
}

// Takes the version fields from the event as a whole: a field the event lacks becomes none and
// does not keep its old value.
void MyCardScreen::_onVersionEvent(const Json& event) {
    const Json* forced = member(event, "isForceUpdate");
    const Json* fresh = member(event, "hasNewVersion");
    // Only the JSON value true counts; the number 1 or the text "true" does not.
    const bool isForced = forced && *forced == true;
    const bool isNew = fresh && *fresh == true;

    const std::optional<QString> lastVersion = optionalText(event, "lastVersion");
    if (_lastVersion != lastVersion)
        _updateDismissed = false;
    _isForceUpdate = isForced;
    _hasNewVersion = isNew;
    _minVersion = optionalText(event, "minVersion");
    _lastVersion = lastVersion;
    _downloadUrl = optionalText(event, "downloadUrl");
    const std::optional<QString> msix = optionalText(event, "downloadUrlMsix");
    _downloadUrlMsix = msix ? msix : _downloadUrl;
    // An event that is neither forced nor new leaves _code alone, so it does not take down an
    // update view already shown.
    if (isForced) {
        _code = 401;
        _message = QStringLiteral("เวอร์ชันของคุณเก่ากว่าเวอร์ชันขั้นต่ำที่ระบบรองรับ (v") +
                   _minVersion.value_or(fallbackVersion) +
                   QStringLiteral(") กรุณาอัปเดตแอปพลิเคชันเป็นเวอร์ชันล่าสุดเพื่อเข้าใช้งานต่อ");
    } else if (isNew && !_updateDismissed) {
        _code = 401;
        _message = QStringLiteral("ตรวจพบเวอร์ชันใหม่ แนะนำให้อัปเดตเพื่อฟีเจอร์ใหม่และเสถียรภาพที่ดียิ่งขึ้น "
                                  "(หรือเลือกใช้งานเวอร์ชันนี้ต่อได้)");
    }
    emit changed();
}

// Leaves the update view. With a record the code becomes 200 and the card returns. Without one it
// becomes 400, and if there is an EOS ID a full check is started, since checks made behind the
// notice may have dropped the record.
void MyCardScreen::skipUpdate() {
    _updateDismissed = true;
    _code = _playerData ? 200 : 400;
    emit changed();
    if (hasEosId() && !_playerData)
        start(_loadEosId(), "Error loading EOS ID");
}

void MyCardScreen::downloadUpdate(const QString& link) {
    start(_openDownload(link), "Error launching URL");
}

QCoro::Task<void> MyCardScreen::_openDownload(QString link) {
    if (link.isEmpty()) {
        _messages.show(
            {QStringLiteral("ไม่พบลิงก์ดาวน์โหลดสำหรับเวอร์ชันนี้"), TransientMessages::neutral, 4s});
        co_return;
    }
    QPointer<MyCardScreen> self(this);
    std::exception_ptr failure;
    try {
        // Refused by throwing, so that an unsuitable link and a failed launch share the log line
        // and message below.
        if (!isHttpsLink(link))
            throw StateError(QStringLiteral("ลิงก์ดาวน์โหลดไม่ปลอดภัย"));
        co_await UrlLauncher::instance().launch(QUrl(link));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    Log::debug(QStringLiteral("Error launching URL: ") + describeFailure(failure));
    // Logging needs no screen, but the message bar belongs to it, so self is tested only here.
    if (self)
        _messages.show({QStringLiteral("ไม่สามารถเปิดลิงก์ดาวน์โหลดได้: ") + describeFailure(failure),
                        TransientMessages::failure, 4s});
}

void MyCardScreen::openBannerUpdate(const QString& link) {
    start(_openBannerLink(link), "Error opening update url");
}

// The banner stays silent about an unusable link and only logs a failed launch. No member is
// touched after the wait, so no QPointer is needed.
QCoro::Task<void> MyCardScreen::_openBannerLink(QString link) {
    if (link.isEmpty() || !isHttpsLink(link))
        co_return;
    try {
        co_await UrlLauncher::instance().launch(QUrl(link));
    } catch (const std::exception& failure) {
        Log::debug(QStringLiteral("Error opening update url: ") + describeFailure(failure));
    }
}

// Other numbers are ignored. Choosing the current tab again loads its list anew, and _onTick
// repeats the load for tabs 1 and 2 every ten seconds while there is an EOS ID.
void MyCardScreen::selectTab(int tab) {
    if (tab < 0 || tab > 2)
        return;
    _selectedTab = tab;
    emit changed();
    if (tab == 1)
        start(_loadActiveSessions(), "Error loading active sessions");
    else if (tab == 2)
        start(_loadUnclaimedBoxes(), "Error loading unclaimed boxes");
}

void MyCardScreen::togglePlayTime() {
    _playTimeExpanded = !_playTimeExpanded;
    emit changed();
}
