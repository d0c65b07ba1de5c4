/*
 * Builds the surroundings shared by the transport and worker tests and records what happens in
 * them. The constructor fills the shared configuration with the addresses of the two test servers
 * and installs default HTTP answers; makeWorker() then connects a transport and a worker to that
 * configuration. Presence events run from the socket server through the transport's callbacks into
 * the presence list and on to the worker, whose own events land in the events list. Tests change
 * the configuration before makeWorker() and the answers at any time.
 */
#include "background_world.h"

#include "background/android_online_transport.h"
#include "background/online_card_worker.h"
#include "platform/event_loop.h"
#include "support/run_task.h"

#include <QTest>

using namespace std::chrono_literals;

BackgroundWorld::BackgroundWorld()
    // Pings far apart: the tests move virtual time by minutes while the socket stays up.
    : socketServer(std::chrono::hours(2), std::chrono::hours(2)) {
    config = std::make_shared<Json>(Json{{"apiUrl", http.url("/ruvurav").toString().toStdString()},
                                         {"socketUrl", socketServer.url().toString().toStdString()},
                                         {"token", "token-1"},
                                         {"eosId", eosId},
                                         {"hwid", hwid.toStdString()},
                                         {"version", "3.1.1.0"},
                                         {"playerName", "สมชาย"}});
    // A session that began 60 seconds ago is too young for a claim, so a test that keeps this
    // default sees no claim requests.
    answerChecks(200, playerData(60));
    answerClaims(200);
    // The envelope is turned into text when a request comes in, so a later answerChecks() changes
    // the next reply without installing a new handler.
    http.on(QStringLiteral("/ruvurav/checkeosid"), [this](const ScriptedHttpServer::Request&) {
        return ScriptedHttpServer::json(200, QByteArray::fromStdString(checkEnvelope.dump()));
    });
    http.on(QStringLiteral("/ruvurav/onlinecheck"), [this](const ScriptedHttpServer::Request&) {
        return ScriptedHttpServer::json(200, QByteArray::fromStdString(claimEnvelope.dump()));
    });
    http.reply(QStringLiteral("/ruvurav/updateeosid"),
               ScriptedHttpServer::json(200, R"({"code":200,"message":"ok","data":null})"));
}

BackgroundWorld::~BackgroundWorld() {
    if (worker && !worker->isStopped()) {
        // A worker the test left running is stopped here. Its failure is swallowed because an
        // exception leaving a destructor would end the program.
        try {
            runTask(worker->stop());
        } catch (...) {
        }
    }
    // The callbacks append to events and presence, which are declared after worker and transport
    // and so would be destroyed before them. Resetting both here lets them go while the lists
    // still exist.
    worker.reset();
    transport.reset();
    VirtualClock::drainEvents();
}

QString BackgroundWorld::secondsAgo(qint64 seconds) const {
    return clock.now().addSecs(-seconds).toUTC().toString(Qt::ISODate);
}

Json BackgroundWorld::playerData(qint64 startedSecondsAgo) const {
    return Json{{"IsOnline", false},
                {"MapName", nullptr},
                {"SessionStartTime", startedSecondsAgo < 0
                                         ? Json()
                                         : Json(secondsAgo(startedSecondsAgo).toStdString())},
                {"LastClaimTime", nullptr},
                {"TimedPermissions", Json::array({Json{{"name", "VIP"}, {"isExpired", false}}})},
                {"token", "claim-token"}};
}

void BackgroundWorld::answerChecks(int code, Json data) {
    checkEnvelope = Json{{"code", code}, {"message", "สถานะ"}, {"data", std::move(data)}};
}

void BackgroundWorld::answerClaims(int code, const QString& message) {
    claimEnvelope = Json{{"code", code}, {"message", message.toStdString()}, {"data", nullptr}};
}

// This replaces the handler for the path, so a later answerChecks() or answerClaims() does not
// reach it; the test has to hand over the reply itself.
void BackgroundWorld::stall(const QString& path) {
    ScriptedHttpServer::Reply stalled;
    stalled.stall = true;
    http.reply(path, stalled);
}

QList<ScriptedHttpServer::Request> BackgroundWorld::checks() const {
    return http.requestsTo(QStringLiteral("/ruvurav/checkeosid"));
}

QStringList BackgroundWorld::checkModes() const {
    QStringList modes;
    for (const auto& request : checks())
        modes.append(request.query().queryItemValue(QStringLiteral("mode")));
    return modes;
}

int BackgroundWorld::claims() const {
    return int(http.requestsTo(QStringLiteral("/ruvurav/onlinecheck")).size());
}

int BackgroundWorld::ends() const {
    return int(http.requestsTo(QStringLiteral("/ruvurav/updateeosid")).size());
}

namespace {
// A coroutine copies its by-value parameters into its own frame, so the event outlives the
// callback that passed it. The weak pointer does not keep a discarded worker, while the locked one
// holds it until onGameLogout() ends.
QCoro::Task<void> logout(std::weak_ptr<OnlineCardWorker> worker, Json event) {
    if (const auto alive = worker.lock())
        co_await alive->onGameLogout(std::move(event));
}
} // namespace

void BackgroundWorld::makeWorker() {
    // The transport comes first because the worker is built on it. Its callbacks look up the
    // worker member when they run, hence the null test in the login callback.
    transport = std::make_shared<AndroidOnlineTransport>(
        config, [this] { ++connections; },
        [this](const Json& event) {
            presence.append(event);
            if (worker)
                worker->onGameLogin(event);
        },
        [this](const Json& event) {
            presence.append(event);
            startDetached(logout(worker, event), QStringLiteral("test logout"));
        });
    worker = std::make_shared<OnlineCardWorker>(
        transport, [this](const Json& event) { events.append(event); });
}

QStringList BackgroundWorld::eventNames() const {
    QStringList names;
    for (const Json& event : events)
        names.append(QString::fromStdString(event["event"].get<std::string>()));
    return names;
}

// Usable only for events the transport delivers; an ignored one fails after five seconds. A failed
// QVERIFY here leaves this helper, not the test that called it.
void BackgroundWorld::push(const QString& event, const Json& payload) {
    const qsizetype before = presence.size();
    QVERIFY(socketServer.emitEvent(event, Json::array({payload})));
    QTRY_VERIFY_WITH_TIMEOUT(presence.size() > before, 5000);
}
