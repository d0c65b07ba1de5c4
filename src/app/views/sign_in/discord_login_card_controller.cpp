#include "discord_login_card_controller.h"

#include "auth_session.h"
#include "background_session_handover.h"
#include "device_info.h"
#include "discord_auth_service.h"
#include "eos_service.h"
#include "event_loop.h"
#include "failure.h"
#include "json_reading.h"
#include "log.h"
#include "service_endpoints.h"
#include "service_request.h"
#include "session_store_notices.h"
#include "socket_manager.h"
#include "url_launcher.h"

#include <QClipboard>
#include <QGuiApplication>
#include <utility>

namespace {

const QString signInAgain = QStringLiteral("กรุณาเข้าสู่ระบบด้วย Discord ใหม่");

// The user's `username` in its text form (a number as its digits).
QString playerNameOf(const Json& user) {
    const Json* username = JsonReading::member(user, "username");
    return username ? JsonReading::textForm(*username) : QStringLiteral("Discord Player");
}

QString eosIdOf(const Json& user) {
    const Json* eosId = JsonReading::member(user, "eos_id");
    if (!eosId || !eosId->is_string())
        throw DecodeError(QStringLiteral("The Discord user's `eos_id` is not text"));
    return QString::fromStdString(eosId->get<std::string>());
}

// What the status line shows for a failure of an attempt: the message alone for the app's own
// state failures, the keyring message for a store that cannot be reached (its own text is for
// the log), the full description for everything else.
QString displayTextOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const StateError& stateFailure) {
        return stateFailure.message();
    } catch (const StoreError&) {
        return SessionStoreNotices::unreachable;
    } catch (...) {
        return describeFailure(std::current_exception());
    }
}

bool isCancellation(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const DiscordLoginCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

DiscordLoginCardController::DiscordLoginCardController(SignedInHandler onSignedIn,
                                                       QString initialMessage, QObject* parent)
    : QObject(parent)
    , _onSignedIn(std::move(onSignedIn))
    , _initialMessage(std::move(initialMessage))
    , _statusText(_initialMessage) {
    startDetached(_loadUser(QPointer(this)), QStringLiteral("DiscordLoginCardController loadUser"));
}

DiscordLoginCardController::~DiscordLoginCardController() {
    ++_attemptId;
    if (_authService)
        _authService->cancel();
}

QString DiscordLoginCardController::readyText() const {
    return _user ? QStringLiteral("พร้อมออนไลน์: ") + playerNameOf(*_user) : QString();
}

QString DiscordLoginCardController::mainButtonText() const {
    if (_busy)
        return QStringLiteral("กำลังเข้าสู่ระบบ...");
    return _user ? QStringLiteral("เริ่มออนไลน์") : QStringLiteral("เข้าสู่ระบบด้วย Discord");
}

QString DiscordLoginCardController::statusColor() const {
    return _busy && _signInLink.isEmpty() ? QStringLiteral("#64748B") : QStringLiteral("#DC2626");
}

void DiscordLoginCardController::copySignInLink() {
    if (_signInLink.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(_signInLink);
    _signInLinkCopied = true;
    emit changed();
}

void DiscordLoginCardController::setInitialMessage(const QString& initialMessage) {
    // The configuration always follows the card screen; only an idle card shows a new message.
    const QString previous = std::exchange(_initialMessage, initialMessage);
    if (_busy || initialMessage == previous)
        return;
    _statusText = initialMessage;
    emit changed();
}

void DiscordLoginCardController::reloadUser() {
    if (_busy)
        return;
    startDetached(_loadUser(QPointer(this)), QStringLiteral("DiscordLoginCardController loadUser"));
}

void DiscordLoginCardController::setRemember(const QVariant& remember) {
    _remember = remember.isNull() || remember.toBool();
    emit changed();
}

void DiscordLoginCardController::_login() {
    if (_busy)
        return;
    auto attempt = std::make_shared<Attempt>();
    attempt->id = ++_attemptId;
    _busy = true;
    _statusText = QStringLiteral("เข้าสู่ระบบในเบราว์เซอร์ แล้วกลับมาที่แอป");
    emit changed();
    startDetached(_runAttempt(QPointer(this), std::move(attempt)),
                  QStringLiteral("DiscordLoginCardController login"));
}

void DiscordLoginCardController::_cancel() {
    ++_attemptId;
    if (const auto service = std::exchange(_authService, nullptr))
        service->cancel();
    _busy = false;
    _waitingForBrowser = false;
    _statusText.clear();
    _signInLink.clear();
    _signInLinkCopied = false;
    emit changed();
}

void DiscordLoginCardController::_signOut() {
    startDetached(_signOutSteps(QPointer(this)),
                  QStringLiteral("DiscordLoginCardController signOut"));
}

void DiscordLoginCardController::openProfilePage() {
    startDetached(_openProfilePage(), QStringLiteral("DiscordLoginCardController openProfilePage"));
}

bool DiscordLoginCardController::_isCurrent(const QPointer<DiscordLoginCardController>& card,
                                            const Attempt& attempt) {
    return card && card->_attemptId == attempt.id;
}

QCoro::Task<void> DiscordLoginCardController::_loadUser(QPointer<DiscordLoginCardController> card) {
    std::optional<Json> user = co_await AuthSession::loadUser();
    if (!card)
        co_return;
    card->_user = std::move(user);
    emit card->changed();
}

QCoro::Task<void> DiscordLoginCardController::_runAttempt(QPointer<DiscordLoginCardController> card,
                                                          std::shared_ptr<Attempt> attempt) {
    std::exception_ptr failure;
    try {
        co_await _attemptSteps(card, attempt);
    } catch (...) {
        failure = std::current_exception();
    }
    // The final step runs on every way out, also when showing the failure fails.
    std::exception_ptr unhandled;
    if (failure && !isCancellation(failure)) {
        try {
            co_await _showFailure(card, attempt, failure);
        } catch (...) {
            unhandled = std::current_exception();
        }
    }
    _finish(card, *attempt);
    if (unhandled)
        std::rethrow_exception(unhandled);
}

QCoro::Task<void>
DiscordLoginCardController::_attemptSteps(QPointer<DiscordLoginCardController> card,
                                          std::shared_ptr<Attempt> attempt) {
    const DeviceInfo device = co_await getDeviceInfo();
    if (!_isCurrent(card, *attempt))
        co_return;

    bool signedIn = false;
    if (card->_user) {
        signedIn = (co_await AuthSession::loadToken()).has_value();
        // A browser must not open for an attempt that was abandoned meanwhile.
        if (!_isCurrent(card, *attempt))
            co_return;
    }
    if (!signedIn) {
        if (device.deviceId.isEmpty())
            throw StateError(QStringLiteral("Missing device ID"));
        co_await _browserSignIn(card, attempt, device.deviceId);
    }

    if (!_isCurrent(card, *attempt))
        co_return;
    const std::optional<QString> token = co_await AuthSession::loadToken();
    if (!token)
        throw StateError(signInAgain);

    co_await SocketManager::instance().connectAuthenticated(*token);
    if (!_isCurrent(card, *attempt))
        co_return;

    const Json user = card->_user.value_or(Json::object());
    const QString eosId = eosIdOf(user);
    const QString playerName = playerNameOf(user);

    co_await BackgroundSessionHandover::endBackgroundSession();
    if (!_isCurrent(card, *attempt))
        co_return;
    const Json reply = co_await EosService::checkEosIdAPI(eosId, playerName);
    if (!_isCurrent(card, *attempt))
        co_return;
    if (reply.value("code", Json()) != 200) {
        const Json* message = JsonReading::member(reply, "message");
        throw StateError(message ? JsonReading::textForm(*message)
                                 : QStringLiteral("เริ่มออนไลน์ไม่ได้"));
    }

    co_await EosService::saveEosId(eosId);
    co_await EosService::savePlayerName(playerName);
    if (!_isCurrent(card, *attempt))
        co_return;
    card->_onSignedIn(eosId, reply);
}

QCoro::Task<void>
DiscordLoginCardController::_browserSignIn(QPointer<DiscordLoginCardController> card,
                                           std::shared_ptr<Attempt> attempt, QString deviceId) {
    attempt->service = std::make_shared<DiscordAuthService>();
    card->_authService = attempt->service;
    card->_waitingForBrowser = true;
    emit card->changed();
    // The attempt owns the service, which owns this handler: a weak hold keeps that no cycle.
    attempt->service->setBrowserUnavailableHandler(
        [card, weakAttempt = std::weak_ptr<Attempt>(attempt)](const QUrl& link) {
            const std::shared_ptr<Attempt> attempt = weakAttempt.lock();
            if (!attempt || !_isCurrent(card, *attempt))
                return;
            card->_statusText = DiscordAuthService::browserUnavailable;
            card->_signInLink = link.toString(QUrl::FullyEncoded);
            emit card->changed();
        });

    const Json result = co_await attempt->service->login(deviceId);
    if (!_isCurrent(card, *attempt))
        co_return;
    card->_waitingForBrowser = false;
    card->_user = result.at("user");
    emit card->changed();
    const Json user = *card->_user;
    const bool remembered = co_await AuthSession::save(
        QString::fromStdString(result.at("token").get<std::string>()), user, card->_remember);
    if (!remembered && _isCurrent(card, *attempt)) {
        card->_statusText = SessionStoreNotices::notRemembered;
        emit card->changed();
    }

    attempt->service->cancel();
    if (card && card->_authService == attempt->service)
        card->_authService.reset();
}

QCoro::Task<void>
DiscordLoginCardController::_showFailure(QPointer<DiscordLoginCardController> card,
                                         std::shared_ptr<Attempt> attempt,
                                         std::exception_ptr failure) {
    QString text = displayTextOf(failure);
    if (isFailureOf<StoreError>(failure))
        Log::debug(QStringLiteral("⚠️ Sign-in: the session store cannot be reached: ") +
                   describeFailure(failure));
    if (text.contains(signInAgain)) {
        co_await _clearSession();
        // A superseded attempt leaves the card as it is.
        if (_isCurrent(card, *attempt))
            card->_user.reset();
    }
    if (!_isCurrent(card, *attempt))
        co_return;
    // The member keeps being told that this sign-in lasts for this run only.
    if (AuthSession::isTokenUnsaved())
        text += QLatin1Char('\n') + SessionStoreNotices::notRemembered;
    card->_statusText = text;
    emit card->changed();
}

void DiscordLoginCardController::_finish(const QPointer<DiscordLoginCardController>& card,
                                         const Attempt& attempt) {
    if (attempt.service)
        attempt.service->cancel();
    if (card && card->_authService == attempt.service)
        card->_authService.reset();
    if (!_isCurrent(card, attempt))
        return;
    card->_busy = false;
    card->_waitingForBrowser = false;
    card->_signInLink.clear();
    card->_signInLinkCopied = false;
    emit card->changed();
}

QCoro::Task<void>
DiscordLoginCardController::_signOutSteps(QPointer<DiscordLoginCardController> card) {
    co_await _clearSession();
    if (!card)
        co_return;
    card->_user.reset();
    card->_statusText.clear();
    emit card->changed();
}

QCoro::Task<void> DiscordLoginCardController::_clearSession() {
    co_await AuthSession::clear();
    SocketManager::instance().clearAuthentication();
}

QCoro::Task<void> DiscordLoginCardController::_openProfilePage() {
    // The web site is served from the service's own root, the base address without the card
    // API's "/ruvurav" prefix.
    const QUrl profile(ServiceRequest::serviceRoot(ServiceEndpoints::apiBaseUrl()) +
                       QStringLiteral("/profile"));
    co_await UrlLauncher::instance().launch(profile);
}
