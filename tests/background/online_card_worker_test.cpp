/*
 * Checks when the worker claims, which events it emits and how it stops, with a real transport
 * between it and the scripted servers. A test sets the answer to the status check, calls
 * makeWorker(), and then runs tick() or check(). That connects, asks for the status and, in a
 * tick, may go on to send a claim. Results are read from the requests the servers received and
 * from the worker's events. Tests about overlapping work stall an endpoint, let something else
 * happen, and then release the held reply.
 */
#include "online_card_worker.h"

#include "android_online_transport.h"
#include "background_world.h"
#include "failure.h"
#include "run_task.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

QString failureText(const std::exception_ptr& failure) {
    return describeFailure(failure);
}

} // namespace

class OnlineCardWorkerTest : public QObject {
    Q_OBJECT

private slots:
    // A claim falls due 1790 seconds after the last claim, or after the session start if there is
    // no usable claim time. The lastClaimTime column holds an offset in seconds from now, with a
    // zone prefix when it is to be written in +07:00.
    void claimFallsDueAfterTheClaimPeriod_data() {
        QTest::addColumn<int>("startedSecondsAgo");
        QTest::addColumn<QString>("lastClaimTime");
        QTest::addColumn<int>("expectedClaims");
        QTest::newRow("29:49 after the start") << 1789 << QString() << 0;
        QTest::newRow("29:50 after the start") << 1790 << QString() << 1;
        // The start alone would make a claim due, but the last claim counts instead, and 600
        // seconds are fewer than 1790.
        QTest::newRow("last claim 10 minutes ago, started an hour ago")
            << 3600 << QStringLiteral("-600") << 0;
        QTest::newRow("last claim 30 minutes ago") << 3600 << QStringLiteral("-1800") << 1;
        QTest::newRow("last claim ahead of now") << 3600 << QStringLiteral("+60") << 0;
        QTest::newRow("last claim 10 minutes ago written in +07:00")
            << 3600 << QStringLiteral("zone-600") << 0;
        // Read without its offset, this time would lie seven hours later, 23400 seconds ahead of
        // now, and no claim would follow. The expected claim proves that the offset is honoured.
        QTest::newRow("last claim 30 minutes ago written in +07:00")
            << 3600 << QStringLiteral("zone-1800") << 1;
        // A text that is not a time counts as no claim, so the start an hour ago decides and the
        // claim is due.
        QTest::newRow("unparsable last claim") << 3600 << QStringLiteral("yesterday") << 1;
    }
    void claimFallsDueAfterTheClaimPeriod() {
        QFETCH(int, startedSecondsAgo);
        QFETCH(QString, lastClaimTime);
        QFETCH(int, expectedClaims);
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        Json data = world.playerData(startedSecondsAgo);
        if (lastClaimTime.startsWith(QLatin1String("zone"))) {
            // Skips the four letters of the prefix, so zone-600 gives -600.
            const qint64 offset = lastClaimTime.mid(4).toLongLong();
            // The instant stays the same and only its notation changes, to a local time followed
            // by +07:00.
            data["LastClaimTime"] = world.clock.now()
                                        .addSecs(offset)
                                        .toOffsetFromUtc(7 * 3600)
                                        .toString(Qt::ISODate)
                                        .toStdString();
        } else if (lastClaimTime == u"yesterday") {
            data["LastClaimTime"] = "yesterday";
        } else if (!lastClaimTime.isEmpty()) {
            // secondsAgo() counts backwards, so the sign is turned: -600 becomes 600 seconds ago,
            // and +60 becomes -60, a time one minute ahead.
            data["LastClaimTime"] = world.secondsAgo(-lastClaimTime.toLongLong()).toStdString();
        }
        world.answerChecks(200, data);
        world.makeWorker();

        runTask(world.worker->tick());

        QCOMPARE(world.claims(), expectedClaims);
        QCOMPARE(world.eventNames().count(QStringLiteral("claimed")), expectedClaims);
        // The bearer comes from the token in the status reply, not from the token-1 in the
        // configuration.
        if (expectedClaims)
            QCOMPARE(world.http.requestsTo(QStringLiteral("/ruvurav/onlinecheck"))
                         .first()
                         .headers.value("authorization"),
                     QByteArray("Bearer claim-token"));
    }

    // A rank counts as active only if isExpired is the boolean false; a missing field or the text
    // "false" does not qualify. One active entry in the list is enough. The token is the same in
    // each row, so the ranks alone make the difference.
    void claimNeedsAnActiveRankAndAToken_data() {
        QTest::addColumn<QByteArray>("permissions");
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<int>("expectedClaims");
        QTest::newRow("no ranks") << QByteArray("[]") << QByteArray(R"("claim-token")") << 0;
        QTest::newRow("all expired") << QByteArray(R"([{"isExpired":true},{"isExpired":true}])")
                                     << QByteArray(R"("claim-token")") << 0;
        QTest::newRow("isExpired missing")
            << QByteArray(R"([{"name":"VIP"}])") << QByteArray(R"("claim-token")") << 0;
        QTest::newRow("isExpired as text")
            << QByteArray(R"([{"isExpired":"false"}])") << QByteArray(R"("claim-token")") << 0;
        QTest::newRow("not a list")
            << QByteArray(R"({"isExpired":false})") << QByteArray(R"("claim-token")") << 0;
        QTest::newRow("one active among expired")
            << QByteArray(R"([{"isExpired":true},{"isExpired":false}])")
            << QByteArray(R"("claim-token")") << 1;
    }
    void claimNeedsAnActiveRankAndAToken() {
        QFETCH(QByteArray, permissions);
        QFETCH(QByteArray, token);
        QFETCH(int, expectedClaims);
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        // The session started an hour ago and has no last claim, so timing cannot be what holds a
        // claim back.
        Json data = world.playerData(3600);
        data["TimedPermissions"] = Json::parse(permissions.toStdString());
        data["token"] = Json::parse(token.toStdString());
        world.answerChecks(200, data);
        world.makeWorker();

        runTask(world.worker->tick());

        QCOMPARE(world.claims(), expectedClaims);
    }

    // The token in the status reply comes first, and the session's token is used when that one is
    // null or empty. The statusToken column is JSON text, while sessionToken is the plain value.
    // An empty bearer stands for no claim at all.
    void theClaimsBearerIsTheRenewedOrTheSessionToken_data() {
        QTest::addColumn<QByteArray>("statusToken");
        QTest::addColumn<QByteArray>("sessionToken");
        QTest::addColumn<QByteArray>("bearer");
        QTest::newRow("the status carries one")
            << QByteArray(R"("claim-token")") << QByteArray("token-1") << QByteArray("claim-token");
        QTest::newRow("the status carries none")
            << QByteArray("null") << QByteArray("token-1") << QByteArray("token-1");
        QTest::newRow("the status carries an empty one")
            << QByteArray(R"("")") << QByteArray("token-1") << QByteArray("token-1");
        QTest::newRow("no token anywhere") << QByteArray("null") << QByteArray() << QByteArray();
    }
    void theClaimsBearerIsTheRenewedOrTheSessionToken() {
        QFETCH(QByteArray, statusToken);
        QFETCH(QByteArray, sessionToken);
        QFETCH(QByteArray, bearer);
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        Json data = world.playerData(3600);
        data["token"] = Json::parse(statusToken.toStdString());
        world.answerChecks(200, data);
        (*world.config)["token"] = sessionToken.toStdString();
        world.makeWorker();

        runTask(world.worker->tick());

        const auto claims = world.http.requestsTo(QStringLiteral("/ruvurav/onlinecheck"));
        // With neither token present the claim is left out entirely rather than sent with an empty
        // bearer.
        QCOMPARE(claims.size(), bearer.isEmpty() ? 0 : 1);
        if (!bearer.isEmpty())
            QCOMPARE(claims.first().headers.value("authorization"), "Bearer " + bearer);
    }

    void aFailedClaimIsTriedAgainAfterSixtySeconds() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        world.answerChecks(200, world.playerData(3600));
        // The 429 is the code inside the envelope; the HTTP status of the reply is still 200. The
        // envelope's message becomes the message of the error event.
        world.answerClaims(429, QStringLiteral("ยังไม่ถึงเวลา"));
        world.makeWorker();

        runTask(world.worker->tick());
        QCOMPARE(world.claims(), 1);
        COMPARE_JSON(world.events.last()["event"], "error");
        COMPARE_JSON(world.events.last()["message"], "ยังไม่ถึงเวลา");

        // At 30 seconds the claim is still due by its period but is held back by the retry delay;
        // after another 30, a full minute since the failure, it is sent again.
        world.clock.advance(30s);
        runTask(world.worker->tick());
        QCOMPARE(world.claims(), 1);

        world.clock.advance(30s);
        runTask(world.worker->tick());
        QCOMPARE(world.claims(), 2);
    }

    // The status reply keeps naming a claim from before the worker's own. The worker has to go by
    // the later of the two, or it would claim again on each tick.
    void theWorkersOwnClaimWinsOverAnOlderLastClaimTime() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        Json data = world.playerData(7200);
        data["LastClaimTime"] = world.secondsAgo(3600).toStdString();
        world.answerChecks(200, data);
        world.makeWorker();

        runTask(world.worker->tick());
        QCOMPARE(world.claims(), 1);

        // The service still reports the claim of an hour ago.
        world.clock.advance(std::chrono::minutes(10));
        // Ten minutes on, the reported claim is 4200 seconds old and would be due, but the
        // worker's own is 600 seconds old and is not.
        runTask(world.worker->tick());
        QCOMPARE(world.claims(), 1);

        // Now 1800 seconds have passed since the worker's own claim, which is beyond the 1790 it
        // needs.
        world.clock.advance(std::chrono::minutes(20));
        runTask(world.worker->tick());
        QCOMPARE(world.claims(), 2);
    }

    // A login that arrives while a check is waiting for its answer is newer than what that answer
    // describes, so the late answer must not overwrite it.
    void aGameLoginDuringACheckMakesItsResultStale() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        world.makeWorker();
        runTask(world.worker->tick());
        QCOMPARE(world.eventNames(), QStringList{QStringLiteral("status")});

        world.stall(QStringLiteral("/ruvurav/checkeosid"));
        TaskProbe<Json> check(world.worker->check());
        // The second request must be at the server before the login is pushed; otherwise the login
        // would come before the check and not during it.
        QTRY_COMPARE_WITH_TIMEOUT(world.checks().size(), 2, 5000);

        world.push(QStringLiteral("kickplayer_online_status"),
                   Json{{"eosId", BackgroundWorld::eosId}, {"mapName", "TheIsland_WP"}});
        QCOMPARE(world.eventNames().last(), QStringLiteral("gameLogin"));
        COMPARE_JSON(world.events.last()["response"]["data"]["IsOnline"], true);
        COMPARE_JSON(world.events.last()["response"]["data"]["MapName"], "TheIsland_WP");
        // The first tick had stored a start time, so null here shows that the login clears it
        // along with setting the map.
        QVERIFY(world.events.last()["response"]["data"]["SessionStartTime"].is_null());

        // This late answer says the player is out of the game and gives a start time. Applying it
        // would undo the login, which the checks on isInGame() and sessionStart() would reveal.
        world.answerChecks(200, world.playerData(60));
        QCOMPARE(world.http.answerStalled(
                     QStringLiteral("/ruvurav/checkeosid"),
                     ScriptedHttpServer::json(
                         200, QByteArray::fromStdString(world.checkEnvelope.dump()))),
                 1);
        QTRY_VERIFY_WITH_TIMEOUT(check.isDone(), 5000);
        QVERIFY(!check.failure());
        // The kept (in-game) response is given, and no status event follows.
        COMPARE_JSON((*check.result())["data"]["IsOnline"], true);
        QCOMPARE(world.eventNames(),
                 (QStringList{QStringLiteral("status"), QStringLiteral("gameLogin")}));
        QVERIFY(world.worker->isInGame());
        QVERIFY(!world.worker->sessionStart());
    }

    // The service accepts the claim, but a login came in between, so the worker emits no claimed
    // event for it.
    void aClaimThatEndsAfterAGameLoginIsNotRecorded() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        world.answerChecks(200, world.playerData(3600));
        world.makeWorker();
        world.stall(QStringLiteral("/ruvurav/onlinecheck"));

        TaskProbe<void> tick(world.worker->tick());
        // Waits until the claim is held at the server, so that the login falls between its request
        // and its reply.
        QTRY_COMPARE_WITH_TIMEOUT(world.claims(), 1, 5000);
        world.push(QStringLiteral("kickplayer_online_status"),
                   Json{{"eosId", BackgroundWorld::eosId}, {"mapName", "Ragnarok_WP"}});
        world.http.answerStalled(QStringLiteral("/ruvurav/onlinecheck"),
                                 ScriptedHttpServer::json(200, R"({"code":200,"message":"ok"})"));
        QTRY_VERIFY_WITH_TIMEOUT(tick.isDone(), 5000);

        QCOMPARE(world.eventNames(),
                 (QStringList{QStringLiteral("status"), QStringLiteral("gameLogin")}));
    }

    void aGameLogoutChecksAgain_data() {
        QTest::addColumn<bool>("stillInGame");
        QTest::newRow("the check shows them out of the game") << false;
        QTest::newRow("the check still shows them in the game") << true;
    }
    // A logout clears the session start and asks the service again. Whether a gameLogout event
    // follows depends on that answer, not on the pushed event alone.
    void aGameLogoutChecksAgain() {
        QFETCH(bool, stillInGame);
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        world.makeWorker();
        runTask(world.worker->tick());
        QVERIFY(world.worker->sessionStart());

        // Holding the reply opens a gap in which the cleared session start can be seen before a
        // new one is set.
        world.stall(QStringLiteral("/ruvurav/checkeosid"));
        world.push(QStringLiteral("player_game_offline"), Json{{"message", "ออกจากเกมแล้ว"}});
        // Cleared at once, before the new check answers.
        QVERIFY(!world.worker->sessionStart());
        QTRY_COMPARE_WITH_TIMEOUT(world.checks().size(), 2, 5000);
        // The session was already started by the first tick, so this check goes out as a
        // heartbeat.
        QCOMPARE(world.checkModes().last(), QStringLiteral("heartbeat"));

        // A negative argument gives a record without a start time, which goes with a player still
        // in the game; otherwise the new session began five seconds ago.
        Json data = world.playerData(stillInGame ? -1 : 5);
        data["IsOnline"] = stillInGame;
        world.answerChecks(200, data);
        world.http.answerStalled(
            QStringLiteral("/ruvurav/checkeosid"),
            ScriptedHttpServer::json(200, QByteArray::fromStdString(world.checkEnvelope.dump())));
        QTRY_COMPARE_WITH_TIMEOUT(world.eventNames().count(QStringLiteral("status")), 2, 5000);
        // The status event comes before gameLogout, so pending work is run to the end before the
        // events are counted. Without this the zero expected in the other row could be read too
        // early.
        VirtualClock::drainEvents();
        QCOMPARE(world.eventNames().count(QStringLiteral("gameLogout")), stillInGame ? 0 : 1);
        QCOMPARE(world.worker->isInGame(), stillInGame);
        if (!stillInGame) {
            QCOMPARE(world.eventNames().last(), QStringLiteral("gameLogout"));
            // The event passes on the payload of the pushed logout, not the data of the check that
            // confirmed it.
            COMPARE_JSON(world.events.last()["payload"]["message"], "ออกจากเกมแล้ว");
            QVERIFY(world.worker->sessionStart());
        }
    }

    // When a heartbeat's answer asks for a reconnect, the worker sends a start request within the
    // same check() call and returns the answer to that one.
    void needsReconnectStartsTheSessionAgainInTheSameCheck() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        world.makeWorker();
        runTask(world.worker->tick());

        Json data = world.playerData(60);
        data["needsReconnect"] = true;
        world.answerChecks(200, data);
        int calls = 0;
        world.http.on(QStringLiteral("/ruvurav/checkeosid"),
                      [&world, &calls](const ScriptedHttpServer::Request&) {
                          // The change is made on a copy, so the world's envelope keeps its flag.
                          // The first call returns it as it is, and later calls remove the flag,
                          // which ends the exchange after one restart.
                          Json envelope = world.checkEnvelope;
                          if (++calls > 1)
                              envelope["data"].erase("needsReconnect");
                          return ScriptedHttpServer::json(
                              200, QByteArray::fromStdString(envelope.dump()));
                      });
        const Json given = runTask(world.worker->check());

        QCOMPARE(world.checkModes(),
                 (QStringList{QStringLiteral("start"), QStringLiteral("heartbeat"),
                              QStringLiteral("start")}));
        QVERIFY(!given["data"].contains("needsReconnect"));
        // One status event is from the earlier tick and one from this check, so the answer that
        // asked for the reconnect produced none.
        QCOMPARE(world.eventNames().count(QStringLiteral("status")), 2);
    }

    // Codes 401 and 403 both end the session. They give authRequired unless the data has
    // isForceUpdate set to true, which turns the event into updateRequired.
    void aRefusalStopsTheWorker_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("event");
        QTest::newRow("401") << 401 << QByteArray("null") << QStringLiteral("authRequired");
        QTest::newRow("403") << 403 << QByteArray("null") << QStringLiteral("authRequired");
        QTest::newRow("403 with isForceUpdate")
            << 403 << QByteArray(R"({"isForceUpdate":true,"minVersion":"3.2.0.0"})")
            << QStringLiteral("updateRequired");
        QTest::newRow("401 with isForceUpdate false")
            << 401 << QByteArray(R"({"isForceUpdate":false})") << QStringLiteral("authRequired");
    }
    void aRefusalStopsTheWorker() {
        QFETCH(int, code);
        QFETCH(QByteArray, data);
        QFETCH(QString, event);
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        world.answerChecks(code, Json::parse(data.toStdString()));
        world.makeWorker();

        runTask(world.worker->tick());

        QCOMPARE(world.eventNames(), QStringList{event});
        COMPARE_JSON(world.events.last()["response"]["code"], code);
        QVERIFY(world.worker->isStopped());
        QVERIFY(world.transport->isClosed());
        TaskProbe<Json> later(world.worker->check());
        // A stopped worker fails a new check immediately, without a request. A tick in the same
        // state returns without throwing, and the request count stays at one.
        QVERIFY(later.isDone());
        QCOMPARE(failureText(later.failure()), QStringLiteral("Bad state: Online session stopped"));
        runTask(world.worker->tick());
        QCOMPARE(world.checks().size(), 1);
    }

    // The refusal comes from the socket, so there is no HTTP reply to pass on. check() returns the
    // worker's own refusal envelope instead of failing, and reports it in the authRequired event.
    void theSocketsRefusalEndsTheSessionWithASynthesizedEnvelope() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        (*world.config)["token"] = "refused";
        world.makeWorker();

        const Json given = runTask(world.worker->check());

        COMPARE_JSON(given, OnlineCardWorker::refusalEnvelope());
        QCOMPARE(world.eventNames(), QStringList{QStringLiteral("authRequired")});
        COMPARE_JSON(world.events.last()["response"]["message"], "กรุณาเข้าสู่ระบบด้วย Discord ใหม่");
        QVERIFY(world.worker->isStopped());
        // The connection is made before the status request, so a refused socket means that no
        // check reaches the service.
        QCOMPARE(world.checks().size(), 0);
    }

    // The body is not JSON, so the check fails to decode it. Unlike a refusal this does not stop
    // the worker: tick() turns the failure into an event and returns normally.
    void aTickFailureBecomesAnErrorEvent() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        world.http.reply(QStringLiteral("/ruvurav/checkeosid"),
                         ScriptedHttpServer::json(502, "<html>bad gateway</html>"));
        world.makeWorker();

        runTask(world.worker->tick());

        QCOMPARE(world.eventNames(), QStringList{QStringLiteral("error")});
        QVERIFY(!world.worker->isStopped());
    }

    void stopTwiceEndsTheSessionOnce_data() {
        QTest::addColumn<QByteArray>("endReply");
        QTest::addColumn<QString>("failure");
        QTest::newRow("released") << QByteArray(R"({"code":200,"message":"ok"})") << QString();
        QTest::newRow("refused") << QByteArray(R"({"code":404,"message":"ไม่พบเซสชัน"})")
                                 << QStringLiteral("Bad state: ไม่พบเซสชัน");
    }
    // Both calls are made while the end request is held, so the second has to join the stop
    // already in progress. One request and one stopped event result, and a refused end reaches
    // both callers with the same failure.
    void stopTwiceEndsTheSessionOnce() {
        QFETCH(QByteArray, endReply);
        QFETCH(QString, failure);
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        world.makeWorker();
        runTask(world.worker->tick());
        world.stall(QStringLiteral("/ruvurav/updateeosid"));

        TaskProbe<void> first(world.worker->stop());
        TaskProbe<void> second(world.worker->stop());
        QTRY_COMPARE_WITH_TIMEOUT(world.ends(), 1, 5000);
        // Neither call may finish before the service has answered, the second one included.
        QVERIFY(!first.isDone() && !second.isDone());
        world.http.answerStalled(QStringLiteral("/ruvurav/updateeosid"),
                                 ScriptedHttpServer::json(200, endReply));
        QTRY_VERIFY_WITH_TIMEOUT(first.isDone() && second.isDone(), 5000);

        QCOMPARE(world.ends(), 1);
        QCOMPARE(world.eventNames().count(QStringLiteral("stopped")), 1);
        QCOMPARE(failure.isEmpty() ? QString() : failureText(first.failure()), failure);
        QCOMPARE(failure.isEmpty() ? QString() : failureText(second.failure()), failure);
        const auto body = Json::parse(world.http.requestsTo(QStringLiteral("/ruvurav/updateeosid"))
                                          .first()
                                          .body.toStdString());
        COMPARE_JSON(body, (Json{{"eosid", BackgroundWorld::eosId},
                                 {"hwid", BackgroundWorld::hwid.toStdString()},
                                 {"version", "3.1.1.0"}}));
        // Nothing but the one "stopped" after the stop.
        runTask(world.worker->tick());
        // A login arriving after the stop must be ignored, so stopped remains the last event.
        world.worker->onGameLogin(Json::object());
        QCOMPARE(world.eventNames().last(), QStringLiteral("stopped"));
    }

    // A stopped worker reports no error: what the check in flight met shows in the log.
    void aCheckThatFailsWhileTheWorkerStopsIsLogged() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        world.makeWorker();
        runTask(world.worker->tick());
        world.stall(QStringLiteral("/ruvurav/checkeosid"));
        TaskProbe<void> tick(world.worker->tick());
        // The tick's request has to be in flight before stop() is called, so that its failure
        // falls into the stopping phase.
        QTRY_COMPARE_WITH_TIMEOUT(world.checks().size(), 2, 5000);

        TaskProbe<void> stop(world.worker->stop());
        // The body cannot be decoded, so the held check fails while the worker is stopping.
        world.http.answerStalled(QStringLiteral("/ruvurav/checkeosid"),
                                 ScriptedHttpServer::json(200, "<html>"));
        QTRY_VERIFY_WITH_TIMEOUT(stop.isDone() && tick.isDone(), 5000);

        QVERIFY(!world.eventNames().contains(QStringLiteral("error")));
        // The lines are matched by their prefix, since the text after it depends on the failure.
        // Exactly one is expected, for the one check that was in flight.
        const QStringList logged =
            world.log.linesStartingWith(QStringLiteral("Stopping after a failed check: "));
        QCOMPARE(logged.size(), 1);
    }
};

QTEST_GUILESS_MAIN(OnlineCardWorkerTest)
#include "online_card_worker_test.moc"
