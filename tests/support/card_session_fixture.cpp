/*
 * Builds what a card screen test runs on: the clock and the reference service once, the stores and
 * the scripted API anew for each test. startService must come before setUp, which writes the
 * service's socket address into the configuration, and before storeSession, which has the service
 * issue the token. Within a test, openCard stores a session and creates the screen, and
 * waitForCard lets it settle. The socket link, configuration and app lifecycle are process-wide,
 * so setUp and tearDown put them in order around each test.
 */
#include "card_session_fixture.h"

#include "platform/app_lifecycle.h"
#include "platform/dotenv.h"
#include "run_task.h"
#include "services/eos_service.h"
#include "services/socket_manager.h"
#include "session/auth_session.h"

#include <QTest>

ScriptedHttpServer::Reply jsonReply(const Json& body, int status) {
    return ScriptedHttpServer::json(status, QByteArray::fromStdString(body.dump()));
}

Json cardReply(Json record) {
    return {{"code", 200}, {"message", "ok"}, {"data", std::move(record)}};
}

Json claimDueRecord(const VirtualClock& clock) {
    const std::string started =
        QDateTime::fromMSecsSinceEpoch(clock.nowMilliseconds() - 1789 * 1000, Qt::UTC)
            .toString(Qt::ISODateWithMs)
            .toStdString();
    // The rank's end lies in 2096, so it stays active however far a test advances the clock.
    return {{"TimedPermissions", Json::array({{{"name", "VIP"},
                                               {"expiresAtTimestamp", 4'000'000'000},
                                               {"expiresAt", "-"},
                                               {"isExpired", false},
                                               {"isPermanent", false}}})},
            {"ArkShopPoints", {{"Points", 12500}}},
            {"IsOnline", false},
            {"SessionStartTime", started},
            {"LastClaimTime", started}};
}

// The clock counts in microseconds, hence the factor of 1000.
CardSessionFixture::CardSessionFixture()
    : clock(QDateTime::currentMSecsSinceEpoch() * 1000) {
}

bool CardSessionFixture::startService() {
    service = std::make_unique<ReferenceService>();
    return service->isRunning();
}

void CardSessionFixture::setUp() {
    stores = std::make_unique<TestStores>();
    api = std::make_unique<ScriptedHttpServer>();
    DotEnv::instance().loadText("API_BASE_URL=" + api->url("/ruvurav").toString().toUtf8() +
                                "\nSOCKET_SERVER_URL=" + service->socketServerUrl().toUtf8() +
                                "\n");
    // Reads `record` at each call, so a test can change it after setUp and the next check returns
    // the new one. The replies below are fixed.
    api->on("/ruvurav/checkeosid", [this](const auto&) { return jsonReply(cardReply(record)); });
    const Json emptyList = {{"code", 200}, {"data", Json::array()}};
    api->reply("/ruvurav/onlinecheck", jsonReply({{"code", 200}}));
    api->reply("/ruvurav/updateeosid", jsonReply({{"code", 200}, {"message", "ok"}}));
    api->reply("/ruvurav/active-sessions", jsonReply(emptyList));
    api->reply("/ruvurav/unclaimed-boxes", jsonReply(emptyList));
    api->reply("/ruvurav/points-history", jsonReply(emptyList));
    api->reply("/checkversion", jsonReply({{"code", 200}, {"data", {{"hasNewVersion", false}}}}));
    AppLifecycle::instance().setResumed(true);
}

// The link's sign-in is dropped and waiting events run while the API and stores still exist; with
// the resets first, queued work could reach them after they are gone. The clock and the service
// stay for the next test.
void CardSessionFixture::tearDown() {
    SocketManager::instance().clearAuthentication();
    VirtualClock::drainEvents();
    api.reset();
    stores.reset();
}

void CardSessionFixture::storeSession(const QString& playerName) {
    const QString token = service->issueToken(ReferenceService::somchaiDiscordId);
    // Each save is run to its end, so a screen made afterwards finds the session complete.
    runTask(AuthSession::save(
        token, {{"id", "1"}, {"username", "somchai"}, {"eos_id", eosId.toStdString()}}, true));
    runTask(EosService::saveEosId(eosId));
    runTask(EosService::savePlayerName(playerName));
}

std::unique_ptr<MyCardScreen>
CardSessionFixture::openCard(const QString& playerName, MyCardScreen::DeviceInfoSource deviceInfo) {
    // Must precede the screen, which starts the card from the stored session as soon as it exists.
    storeSession(playerName);
    return std::make_unique<MyCardScreen>(SocketManager::instance(), nullptr,
                                          std::move(deviceInfo));
}

bool CardSessionFixture::waitForCard(const MyCardScreen& screen) {
    // All four must hold at the same moment: the card can be in view while the link is still
    // connecting or another check is due. The limit is 3 * 5000 ms, 15 s.
    const bool ready = QTest::qWaitFor(
        [&screen] {
            return screen.view() == MyCardScreen::View::Card &&
                   SocketManager::instance().isConnected() && !screen.isCheckInFlight() &&
                   !screen.hasReloadPending();
        },
        3 * networkWait);
    // Lets work already queued when the conditions came true finish before the test goes on. It
    // also runs after a timeout and does not change the result.
    VirtualClock::drainEvents();
    return ready;
}
