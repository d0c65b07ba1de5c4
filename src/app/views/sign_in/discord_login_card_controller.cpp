/*
 * Runs the Discord sign-in from the button to the signed-in handler and keeps what the card shows
 * meanwhile. login() starts runAttempt(), which awaits attemptSteps(), passes a failure to
 * showFailure() and ends in finish(). The coroutines hold the card through a QPointer and compare
 * their attempt's number with m_attemptId between steps, so an attempt that was cancelled or has
 * lost its card stops without changing it. Changed fields reach the view through announce(), which
 * compares them with m_shown.
 */
#include "discord_login_card_controller.h"

#include "background/background_session_handover.h"
#include "platform/event_loop.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "platform/url_launcher.h"
#include "services/discord_auth_service.h"
#include "services/eos_service.h"
#include "services/service_request.h"
#include "services/session_store_notices.h"
#include "services/socket_manager.h"
#include "session/auth_session.h"
#include "session/device_info.h"
#include "session/json_reading.h"
#include "session/service_endpoints.h"

#include <QClipboard>
#include <QGuiApplication>
#include <utility>

namespace {

// Also works as a marker: showFailure() clears the stored session when a failure's text contains
// it, whether attemptSteps() threw it or the service's reply carries the same words.
const QString signInAgain = QStringLiteral("กรุณาเข้าสู่ระบบด้วย Discord ใหม่");

// The user's `username` in its text form (a number as its digits).
QString playerNameOf(const Json& user) {
    const Json* username = JsonReading::member(user, "username");
    return username ? JsonReading::textForm(*username) : QStringLiteral("Discord Player");
}

// Unlike the name, the ID has no fallback: the takeover, the check and the saved ID all depend on
// it, so an absent or non-text `eos_id` ends the attempt.
QString eosIdOf(const Json& user) {
    const Json* eosId = JsonReading::member(user, "eos_id");
    if (!eosId || !eosId->is_string())
        throw DecodeError(QStringLiteral("The Discord user's `eos_id` is not text"));
    return QString::fromStdString(eosId->get<std::string>());
}

const QString unreachableText = QStringLiteral("เชื่อมต่อเซิร์ฟเวอร์ไม่ได้");

// What the status line shows for a failure of an attempt: the message alone for the app's own
// state failures, the store's notice for a store that cannot be reached (its own text is for
// the log), the full description for everything else.
QString displayTextOf(std::exception_ptr failure) {
    // Rethrown only so that the handlers can pick by type. The first match wins, so a handler for
    // a derived type has to stand before one for its base.
    try {
        std::rethrow_exception(failure);
    } catch (const StateError& stateFailure) {
        return stateFailure.message();
    } catch (const StoreError&) {
        return SessionStoreNotices::of(std::current_exception());
    } catch (const TransportError& unreachable) {
        // The client's own words ("Connection refused") say why, for whoever helps the member.
        return unreachableText + QStringLiteral(" (") + unreachable.message() + QLatin1Char(')');
    } catch (...) {
        return describeFailure(std::current_exception());
    }
}

// A cancelled login is no failure to show: runAttempt() skips showFailure() for it and goes
// straight to finish().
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

// shown() reads the other members, so m_shown has to be declared after them in the class: members
// are initialised in the order of declaration, not in the order of this list.
DiscordLoginCardController::DiscordLoginCardController(SignedInHandler onSignedIn,
                                                       QString initialMessage,
                                                       QPointer<HttpClient> checkClient,
                                                       QObject* parent)
    : QObject(parent)
    , m_onSignedIn(std::move(onSignedIn))
    , m_checkClient(std::move(checkClient))
    , m_initialMessage(std::move(initialMessage))
    , m_statusText(m_initialMessage)
    , m_shown(shown()) {
    startDetached(loadUser(QPointer(this)), QStringLiteral("DiscordLoginCardController loadUser"),
                  lcSignIn());
}

DiscordLoginCardController::~DiscordLoginCardController() {
    // Raised before cancel(), because a QPointer stays set until the QObject base is destroyed: an
    // attempt resumed from within cancel() would otherwise still pass isCurrent() on a card that
    // is going away.
    ++m_attemptId;
    if (m_authService)
        m_authService->cancel();
}

QString DiscordLoginCardController::readyText() const {
    return m_user ? QStringLiteral("พร้อมออนไลน์: ") + playerNameOf(*m_user) : QString();
}

QString DiscordLoginCardController::mainButtonText() const {
    if (m_busy)
        return QStringLiteral("กำลังเข้าสู่ระบบ...");
    return m_user ? QStringLiteral("เริ่มออนไลน์") : QStringLiteral("เข้าสู่ระบบด้วย Discord");
}

QString DiscordLoginCardController::statusColor() const {
    // Text on an idle card is red, a message given at construction included. During an attempt it
    // is grey, except for the notice that no browser could be opened.
    const bool failed = !m_busy || m_statusText == DiscordAuthService::browserUnavailable;
    return failed ? QStringLiteral("#DC2626") : QStringLiteral("#64748B");
}

DiscordLoginCardController::Shown DiscordLoginCardController::shown() const {
    return {.busy = m_busy,
            .waitingForBrowser = m_waitingForBrowser,
            .remember = m_remember,
            .hasUser = hasUser(),
            .readyText = readyText(),
            .mainButtonText = mainButtonText(),
            .showsSignOut = showsSignOut(),
            .statusText = m_statusText,
            .statusColor = statusColor(),
            .signInLink = m_signInLink,
            .signInLinkCopied = m_signInLinkCopied};
}

void DiscordLoginCardController::announce() {
    // Callers change all their fields first and call this once, so a step such as login(), which
    // changes the busy flag, the button and the status together, sends each signal at most once.
    // m_shown is replaced before the first signal, so a slot that calls back in does not announce
    // the same change again.
    const Shown now = shown();
    const Shown was = std::exchange(m_shown, now);
    if (now.busy != was.busy)
        emit busyChanged();
    if (now.waitingForBrowser != was.waitingForBrowser)
        emit waitingForBrowserChanged();
    if (now.remember != was.remember)
        emit rememberChanged();
    if (now.hasUser != was.hasUser || now.readyText != was.readyText)
        emit userChanged();
    if (now.mainButtonText != was.mainButtonText)
        emit mainButtonTextChanged();
    if (now.showsSignOut != was.showsSignOut)
        emit showsSignOutChanged();
    if (now.statusText != was.statusText)
        emit statusTextChanged();
    if (now.statusColor != was.statusColor)
        emit statusColorChanged();
    if (now.signInLink != was.signInLink)
        emit signInLinkChanged();
    if (now.signInLinkCopied != was.signInLinkCopied)
        emit signInLinkCopiedChanged();
}

void DiscordLoginCardController::copySignInLink() {
    if (m_signInLink.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(m_signInLink);
    // Stays set until cancel() or finish() clears it together with the link.
    m_signInLinkCopied = true;
    announce();
}

void DiscordLoginCardController::setInitialMessage(const QString& initialMessage) {
    // The configuration always follows the card screen; only an idle card shows a new message.
    const QString previous = std::exchange(m_initialMessage, initialMessage);
    // A message that arrives during an attempt is only stored. The same message given again
    // changes nothing, so it does not wipe the error of the last attempt from the status line.
    if (m_busy || initialMessage == previous)
        return;
    m_statusText = initialMessage;
    announce();
}

void DiscordLoginCardController::reloadUser() {
    // A running attempt reads and sets m_user itself, so no reload is started beside it.
    if (m_busy)
        return;
    startDetached(loadUser(QPointer(this)), QStringLiteral("DiscordLoginCardController loadUser"),
                  lcSignIn());
}

void DiscordLoginCardController::setRemember(const QVariant& remember) {
    // A null value counts as yes; another value goes by its toBool().
    m_remember = remember.isNull() || remember.toBool();
    announce();
}

void DiscordLoginCardController::login() {
    if (m_busy)
        return;
    auto attempt = std::make_shared<Attempt>();
    // Each login() and cancel() takes a new number, which outdates the attempts before it. If
    // login() makes it 4 and cancel() 5, the next login() gets 6, and attempt 4 no longer matches
    // at any later check.
    attempt->id = ++m_attemptId;
    m_busy = true;
    m_statusText = QStringLiteral("เข้าสู่ระบบในเบราว์เซอร์ แล้วกลับมาที่แอป");
    announce();
    startDetached(runAttempt(QPointer(this), std::move(attempt)),
                  QStringLiteral("DiscordLoginCardController login"), lcSignIn());
}

void DiscordLoginCardController::cancel() {
    // Comes before the service's cancel(), since the waiting attempt may resume inside that call
    // and must already find itself outdated.
    ++m_attemptId;
    // The exchange empties the member first and keeps the service alive in a local until its
    // cancel() has returned.
    if (const auto service = std::exchange(m_authService, nullptr))
        service->cancel();
    // The card is reset here because finish() leaves it alone for an attempt that is no longer
    // current.
    m_busy = false;
    m_waitingForBrowser = false;
    m_statusText.clear();
    m_signInLink.clear();
    m_signInLinkCopied = false;
    announce();
}

void DiscordLoginCardController::signOut() {
    startDetached(signOutSteps(QPointer(this)),
                  QStringLiteral("DiscordLoginCardController signOut"), lcSignIn());
}

void DiscordLoginCardController::openProfilePage() {
    startDetached(openProfilePageTask(),
                  QStringLiteral("DiscordLoginCardController openProfilePage"), lcSignIn());
}

bool DiscordLoginCardController::isCurrent(const QPointer<DiscordLoginCardController>& card,
                                           const Attempt& attempt) {
    return card && card->m_attemptId == attempt.id;
}

// The coroutines take the QPointer by value: a reference to the caller's temporary would dangle
// after the first suspension.
QCoro::Task<void> DiscordLoginCardController::loadUser(QPointer<DiscordLoginCardController> card) {
    std::optional<Json> user = co_await AuthSession::loadUser();
    if (!card)
        co_return;
    card->m_user = std::move(user);
    card->announce();
}

QCoro::Task<void> DiscordLoginCardController::runAttempt(QPointer<DiscordLoginCardController> card,
                                                         std::shared_ptr<Attempt> attempt) {
    std::exception_ptr failure;
    try {
        co_await attemptSteps(card, attempt);
    } catch (...) {
        // Only stored here, because co_await is not allowed inside a catch handler and
        // showFailure() has to be awaited.
        failure = std::current_exception();
    }
    // The final step runs on every way out, also when showing the failure fails.
    std::exception_ptr unhandled;
    if (failure && !isCancellation(failure)) {
        try {
            co_await showFailure(card, attempt, failure);
        } catch (...) {
            unhandled = std::current_exception();
        }
    }
    finish(card, *attempt);
    if (unhandled)
        std::rethrow_exception(unhandled);
}

// Returns quietly when the attempt is no longer current and throws when it has failed;
// runAttempt() shows only the second case.
QCoro::Task<void>
DiscordLoginCardController::attemptSteps(QPointer<DiscordLoginCardController> card,
                                         std::shared_ptr<Attempt> attempt) {
    const DeviceInfo device = co_await getDeviceInfo();
    if (!isCurrent(card, *attempt))
        co_return;

    // The browser is skipped only when both a user and a stored token exist; a user without a
    // token signs in again.
    bool signedIn = false;
    if (card->m_user) {
        signedIn = (co_await AuthSession::loadToken()).has_value();
        // A browser must not open for an attempt that was abandoned meanwhile.
        if (!isCurrent(card, *attempt))
            co_return;
    }
    if (!signedIn) {
        // Checked only on this path: a stored session goes on without a device ID.
        if (device.deviceId.isEmpty())
            throw StateError(QStringLiteral("Missing device ID"));
        co_await browserSignIn(card, attempt, device.deviceId);
    }

    if (!isCurrent(card, *attempt))
        co_return;
    // Serves both paths, since browserSignIn() returns nothing and leaves its token with
    // AuthSession. If there is none, the thrown text makes showFailure() clear the session.
    const std::optional<QString> token = co_await AuthSession::loadToken();
    if (!token)
        throw StateError(signInAgain);

    co_await SocketManager::instance().connectAuthenticated(*token);
    if (!isCurrent(card, *attempt))
        co_return;

    // ID and name are taken once, so the steps below use the same pair even if the card's user
    // changes during an await. Without a user the empty object makes eosIdOf() throw.
    const Json user = card->m_user.value_or(Json::object());
    const QString eosId = eosIdOf(user);
    const QString playerName = playerNameOf(user);

    co_await BackgroundSessionHandover::takeOverBackgroundSession(eosId);
    if (!isCurrent(card, *attempt))
        co_return;
    // Two statements, not a conditional inside one co_await, which g++ 12 compiles into a crash.
    Json reply;
    // The QPointer is null when no client was given or when it has been destroyed since; the
    // overload without a client is used then.
    if (card->m_checkClient)
        reply = co_await EosService::checkEosIdAPI(card->m_checkClient, eosId, playerName);
    else
        reply = co_await EosService::checkEosIdAPI(eosId, playerName);
    if (!isCurrent(card, *attempt))
        co_return;
    // A reply without `code` yields null, which differs from 200 and so counts as a refusal. Its
    // `message`, if present, becomes the status text.
    if (reply.value("code", Json()) != 200) {
        const Json* message = JsonReading::member(reply, "message");
        throw StateError(message ? JsonReading::textForm(*message)
                                 : QStringLiteral("เริ่มออนไลน์ไม่ได้"));
    }

    // Written only after the check has accepted the player. An attempt cancelled between the two
    // writes still stores both ID and name, but does not reach the handler.
    co_await EosService::saveEosId(eosId);
    co_await EosService::savePlayerName(playerName);
    if (!isCurrent(card, *attempt))
        co_return;
    // The handler comes last, as it may lead to the card's end: nothing here reads the card
    // afterwards, and finish() tests the QPointer again.
    card->m_onSignedIn(eosId, reply);
}

QCoro::Task<void>
DiscordLoginCardController::browserSignIn(QPointer<DiscordLoginCardController> card,
                                          std::shared_ptr<Attempt> attempt, QString deviceId) {
    // Held twice: by the attempt, so that finish() can end it even without the card, and by the
    // card, so that cancel() can reach it.
    attempt->service = std::make_shared<DiscordAuthService>();
    card->m_authService = attempt->service;
    card->m_waitingForBrowser = true;
    card->announce();
    // The attempt owns the service, which owns these handlers: a weak hold keeps that no cycle.
    // The link shows from the start, since a browser reported opened may never come up.
    attempt->service->setLinkHandler(
        [card, weakAttempt = std::weak_ptr<Attempt>(attempt)](const QUrl& link) {
            const std::shared_ptr<Attempt> attempt = weakAttempt.lock();
            if (!attempt || !isCurrent(card, *attempt))
                return;
            card->m_signInLink = link.toString(QUrl::FullyEncoded);
            card->announce();
        });
    attempt->service->setBrowserUnavailableHandler(
        [card, weakAttempt = std::weak_ptr<Attempt>(attempt)](const QUrl&) {
            const std::shared_ptr<Attempt> attempt = weakAttempt.lock();
            if (!attempt || !isCurrent(card, *attempt))
                return;
            // The attempt keeps waiting, as the link can still be opened by hand. statusColor()
            // compares with this very constant to turn the line red while busy.
            card->m_statusText = DiscordAuthService::browserUnavailable;
            card->announce();
        });

    const Json result = co_await attempt->service->login(deviceId);
    if (!isCurrent(card, *attempt))
        co_return;
    card->m_waitingForBrowser = false;
    // at() throws when the reply has no `user`, which ends the attempt as a failure.
    card->m_user = result.at("user");
    card->announce();
    // A copy of its own, because the card and its user may be gone before save() has finished.
    const Json user = *card->m_user;
    const bool remembered = co_await AuthSession::save(
        QString::fromStdString(result.at("token").get<std::string>()), user, card->m_remember);
    // A token that could not be stored does not end the sign-in; the member is told and the
    // attempt goes on.
    if (!remembered && isCurrent(card, *attempt)) {
        card->m_statusText = SessionStoreNotices::notRemembered;
        card->announce();
    }

    attempt->service->cancel();
    // Compared first, because a newer attempt may have put its own service there, which must stay.
    if (card && card->m_authService == attempt->service)
        card->m_authService.reset();
}

QCoro::Task<void> DiscordLoginCardController::showFailure(QPointer<DiscordLoginCardController> card,
                                                          std::shared_ptr<Attempt> attempt,
                                                          std::exception_ptr failure) {
    QString text = displayTextOf(failure);
    if (isFailureOf<StoreError>(failure))
        qCDebug(lcSignIn).noquote()
            << QStringLiteral("⚠️ Sign-in: the session store cannot be reached: ") +
                   describeFailure(failure);
    if (text.contains(signInAgain)) {
        co_await clearSession();
        // A superseded attempt leaves the card as it is.
        if (isCurrent(card, *attempt))
            card->m_user.reset();
    }
    // Looked at again because clearing the session may have suspended; the card can be gone or
    // busy with another attempt by now.
    if (!isCurrent(card, *attempt))
        co_return;
    // The member keeps being told that this sign-in lasts for this run only.
    if (AuthSession::isTokenUnsaved())
        text += QLatin1Char('\n') + SessionStoreNotices::notRemembered;
    card->m_statusText = text;
    card->announce();
}

void DiscordLoginCardController::finish(const QPointer<DiscordLoginCardController>& card,
                                        const Attempt& attempt) {
    if (attempt.service)
        attempt.service->cancel();
    if (card && card->m_authService == attempt.service)
        card->m_authService.reset();
    // The service above is ended for any attempt, the card's fields are reset only for the current
    // one. After a cancel() and a new login(), the old attempt would otherwise switch off the new
    // one's busy state.
    if (!isCurrent(card, attempt))
        return;
    // m_statusText is left alone, so a failure's message outlasts the attempt and turns red now
    // that the card is idle.
    card->m_busy = false;
    card->m_waitingForBrowser = false;
    card->m_signInLink.clear();
    card->m_signInLinkCopied = false;
    card->announce();
}

QCoro::Task<void>
DiscordLoginCardController::signOutSteps(QPointer<DiscordLoginCardController> card) {
    // The card changes only after this has succeeded; if it throws, the user stays on the card.
    co_await clearSession();
    if (!card)
        co_return;
    card->m_user.reset();
    card->m_statusText.clear();
    card->announce();
}

// Shared by sign-out and showFailure(). It knows no card, so resetting m_user is left to the
// caller.
QCoro::Task<void> DiscordLoginCardController::clearSession() {
    co_await AuthSession::clear();
    SocketManager::instance().clearAuthentication();
}

QCoro::Task<void> DiscordLoginCardController::openProfilePageTask() {
    // The web site is served from the service's own root, the base address without the card
    // API's "/ruvurav" prefix.
    const QUrl profile(ServiceRequest::serviceRoot(ServiceEndpoints::apiBaseUrl()) +
                       QStringLiteral("/profile"));
    co_await UrlLauncher::instance().launch(profile);
}
