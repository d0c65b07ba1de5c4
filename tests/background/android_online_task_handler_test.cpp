/*
 * Drives the Android task handler through a fake task runner, against a scripted card service and
 * socket server. A test builds a BackgroundWorld, then a Task on it, starts the handler, feeds it
 * JSON requests or repeat events, and reads the replies, events and notifications which the runner
 * recorded. Answers meant for the first tick have to be set on the world before the start. The
 * Task is declared after the world, so it is destroyed first and its handler can still reach the
 * world while shutting down. Some waits run in real time, others on the world's virtual clock.
 */
#include "background/android_online_task_handler.h"

#include "background/start_online_task.h"
#include "background_world.h"
#include "fake_task_runner.h"
#include "platform/completion.h"
#include "session/auth_session.h"
#include "session/stored_keys.h"
#include "support/run_task.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// A task started the way a runner starts it: the entry installs the handler, then onStart.
struct Task {
    // The configuration has to be in the runner's store before start(), because onStart reads it.
    // Passing false leaves it out, for the tests of a missing or malformed record; otherwise
    // world.config must be set, as it is dereferenced here.
    explicit Task(BackgroundWorld& world, bool storeConfig = true) {
        if (storeConfig)
            runner.stored.insert(StoredKeys::onlineCardConfig,
                                 QString::fromStdString(world.config->dump()));
    }
    // Ends the handler and drains what it left in the event queue while the runner and the world
    // still exist. The handler is null if start() was never called. Tests may have run onDestroy
    // already, so it has to bear a second call.
    ~Task() {
        if (runner.handler) {
            runTask(runner.handler->onDestroy());
            VirtualClock::drainEvents();
        }
    }

    // The entry must have installed the handler by the time it returns, as it is dereferenced on
    // the next line. onStart is not awaited: the probe keeps it, so that a test can act while the
    // start is under way.
    void start() {
        startOnlineTask();
        started = std::make_unique<TaskProbe<void>>(runner.handler->onStart());
    }
    // Starts the task and waits until its first tick reported.
    void startAndSettle() {
        start();
        QTRY_VERIFY_WITH_TIMEOUT(!runner.events().isEmpty(), 5000);
    }
    void send(const Json& data) { runner.handler->onReceiveData(data); }
    const Json& lastReply() const { return runner.sent.last(); }
    // The cast is not checked at run time, and the handler is there only after start().
    AndroidOnlineTaskHandler& handler() const {
        return static_cast<AndroidOnlineTaskHandler&>(*runner.handler);
    }

    FakeTaskRunner runner;
    // Declared after runner and therefore destroyed before it: the probe goes before the handler
    // whose start it watches.
    std::unique_ptr<TaskProbe<void>> started;
};

// Carries no command: the handler takes such a request as a status check of the named member.
Json statusRequest(const std::string& id) {
    return Json{{"requestId", id}, {"eosId", BackgroundWorld::eosId}};
}

} // namespace

class AndroidOnlineTaskHandlerTest : public QObject {
    Q_OBJECT

private slots:
    void startOnlineTaskInstallsTheHandler() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        Task task(world);
        task.startAndSettle();
        QVERIFY(task.handler().hasWorker());
        // The first event can come before onStart has finished, so its end is waited for
        // separately.
        QTRY_VERIFY_WITH_TIMEOUT(task.started->isDone(), 5000);
        QCOMPARE(task.runner.eventNames(), QStringList{QStringLiteral("status")});
        COMPARE_JSON(task.runner.events().first()["eosId"], BackgroundWorld::eosId);
    }

    void dataThatIsNoRequestGetsNoReply_data() {
        // A requestId has to be a string: a missing one, a number and null all make the data no
        // request. The payloads still say "stop", so one accepted by mistake would show as a
        // stopped handler or an ended session.
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("not a map") << QByteArray(R"(["stop"])");
        QTest::newRow("no requestId") << QByteArray(R"({"command":"stop"})");
        QTest::newRow("numeric requestId") << QByteArray(R"({"requestId":7,"command":"stop"})");
        QTest::newRow("null requestId") << QByteArray(R"({"requestId":null,"command":"stop"})");
    }
    void dataThatIsNoRequestGetsNoReply() {
        QFETCH(QByteArray, data);
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        Task task(world);
        task.startAndSettle();

        task.send(Json::parse(data.toStdString()));
        VirtualClock::drainEvents();
        // Nothing signals that a reply will not come, so a stray one gets 100 ms to turn up before
        // the checks.
        QTest::qWait(100);

        QVERIFY(task.runner.replies().isEmpty());
        QVERIFY(!task.handler().isStopped());
        QCOMPARE(world.ends(), 0);
    }

    // A repeated requestId is answered from the first run: two replies with the same content, but
    // one check at the service.
    void oneRequestIdRunsOnce() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        Task task(world);
        task.startAndSettle();
        const qsizetype checksBefore = world.checks().size();

        // Sent back to back, so the second does not wait for the first one's reply.
        task.send(statusRequest("same"));
        task.send(statusRequest("same"));
        QTRY_COMPARE_WITH_TIMEOUT(task.runner.replies().size(), 2, 5000);

        QCOMPARE(world.checks().size(), checksBefore + 1);
        COMPARE_JSON(task.runner.replies()[0], task.runner.replies()[1]);
        const Json reply = task.runner.replies()[0];
        // Sorted by name, "ok" would come first. The reply therefore has to keep insertion order,
        // with requestId put in before the rest.
        QCOMPARE(reply.begin().key(), std::string("requestId"));
        COMPARE_JSON(reply["requestId"], "same");
        COMPARE_JSON(reply["ok"], true);
        COMPARE_JSON(reply["response"]["code"], 200);
    }

    void aCommandDuringStartWaitsForIt() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        Task task(world);
        // Set before start(), this keeps the runner's reads pending, so onStart cannot get past
        // loading its configuration.
        task.runner.holdReads = Completion::create();
        task.start();

        task.send(statusRequest("early"));
        VirtualClock::drainEvents();
        // The early command is neither answered nor refused while the start is held.
        QVERIFY(task.runner.replies().isEmpty());

        task.runner.holdReads->complete();
        QTRY_COMPARE_WITH_TIMEOUT(task.runner.replies().size(), 1, 5000);
        COMPARE_JSON(task.runner.replies()[0]["ok"], true);
    }

    void aCommandGivesUpWaitingForTheStartAfterThirtySeconds() {
        BackgroundWorld world;
        Task task(world);
        task.runner.holdReads = Completion::create();
        task.start();

        task.send(statusRequest("early"));
        // Virtual time: after 29 s the command still waits, and one more second reaches the limit
        // of 30. The reply is compared at once, without a real wait.
        world.clock.advance(29s);
        QVERIFY(task.runner.replies().isEmpty());
        world.clock.advance(1s);
        QCOMPARE(task.runner.replies().size(), 1);
        COMPARE_JSON(task.runner.replies()[0]["ok"], false);
        QVERIFY(QString::fromStdString(task.runner.replies()[0]["error"].get<std::string>())
                    .contains(QLatin1String("Timed out")));
        // Lets the held start run out before the Task is destroyed. The record is cleared before
        // the events are drained, so that a read finishing there finds no configuration.
        task.runner.holdReads->complete();
        task.runner.stored.clear();
        VirtualClock::drainEvents();
    }

    void withoutAStoredConfigurationEveryCommandFails_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("status") << QByteArray(
            R"({"requestId":"a","eosId":"0002a1b2c3d4e5f60718293a4b5c6d01"})");
        QTest::newRow("stop") << QByteArray(R"({"requestId":"b","command":"stop"})");
    }
    void withoutAStoredConfigurationEveryCommandFails() {
        QFETCH(QByteArray, command);
        BackgroundWorld world;
        Task task(world, false);
        task.start();
        QTRY_VERIFY_WITH_TIMEOUT(task.started->isDone(), 5000);
        // Without a record the start still comes to its end, but leaves no worker. Commands are
        // then answered with an error instead of being left without a reply.
        QVERIFY(!task.handler().hasWorker());

        task.send(Json::parse(command.toStdString()));
        QTRY_COMPARE_WITH_TIMEOUT(task.runner.replies().size(), 1, 5000);
        COMPARE_JSON(task.runner.replies()[0]["ok"], false);
        COMPARE_JSON(task.runner.replies()[0]["error"],
                     "Bad state: Background session unavailable");
        // A repeat event without a worker has to pass quietly and reach no service.
        task.handler().onRepeatEvent();
        QCOMPARE(world.checks().size(), 0);
    }

    void aStoredConfigurationThatIsNoObjectFailsTheStart() {
        BackgroundWorld world;
        Task task(world, false);
        // Valid JSON of the wrong kind. Unlike a missing record it makes onStart itself fail, yet
        // a later command gets the same error.
        task.runner.stored.insert(StoredKeys::onlineCardConfig, QStringLiteral("[1]"));
        task.start();
        QTRY_VERIFY_WITH_TIMEOUT(task.started->isDone(), 5000);
        QVERIFY(task.started->failure());

        task.send(statusRequest("after"));
        QTRY_COMPARE_WITH_TIMEOUT(task.runner.replies().size(), 1, 5000);
        COMPARE_JSON(task.runner.replies()[0]["error"],
                     "Bad state: Background session unavailable");
    }

    void statusChecksNameTheirMode_data() {
        QTest::addColumn<bool>("startedFirst");
        QTest::addColumn<QByteArray>("heartbeat");
        QTest::addColumn<QString>("mode");
        // Without a heartbeat field the mode follows the session: "start" until it has started,
        // "heartbeat" afterwards. A boolean in the request decides instead. The text "false" is no
        // boolean, so it does not turn a started session back to "start".
        QTest::newRow("no heartbeat, not started yet") << false << QByteArray() << "start";
        QTest::newRow("no heartbeat, started") << true << QByteArray() << "heartbeat";
        QTest::newRow("heartbeat true") << true << QByteArray("true") << "heartbeat";
        QTest::newRow("heartbeat false") << true << QByteArray("false") << "start";
        QTest::newRow("heartbeat as text") << true << QByteArray(R"("false")") << "heartbeat";
    }
    void statusChecksNameTheirMode() {
        QFETCH(bool, startedFirst);
        QFETCH(QByteArray, heartbeat);
        QFETCH(QString, mode);
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        // Set before the Task starts, since its first tick already reads this answer.
        if (!startedFirst)
            world.answerChecks(200, world.playerData(-1));
        Task task(world);
        task.startAndSettle();

        Json request = statusRequest("check");
        // An empty array stands for leaving the field out, which is a case of its own beside true
        // and false.
        if (!heartbeat.isEmpty())
            request["heartbeat"] = Json::parse(heartbeat.toStdString());
        task.send(request);
        QTRY_COMPARE_WITH_TIMEOUT(task.runner.replies().size(), 1, 5000);

        // The start has made a check of its own, so the mode of this request is the last one
        // recorded.
        QCOMPARE(world.checkModes().last(), mode);
    }

    void aStatusCheckForAnotherMemberFails() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        Task task(world);
        task.startAndSettle();

        // The member named is compared with the session's own, and a mismatch gets the same error
        // as a session that has stopped.
        task.send(Json{{"requestId", "x"}, {"eosId", "someone-else"}});
        QTRY_COMPARE_WITH_TIMEOUT(task.runner.replies().size(), 1, 5000);
        COMPARE_JSON(task.runner.replies()[0]["error"],
                     "Bad state: Online session stopped or changed");
    }

    void aSecondStopSharesTheFirst() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        Task task(world);
        task.startAndSettle();
        // Holds back the answer to the end request, so that the second stop arrives while the
        // first is still under way.
        world.stall(QStringLiteral("/ruvurav/updateeosid"));

        task.send(Json{{"requestId", "stop-1"}, {"command", "stop"}});
        task.send(Json{{"requestId", "stop-2"}, {"command", "stop"}});
        QTRY_COMPARE_WITH_TIMEOUT(world.ends(), 1, 5000);
        // The end request is out, but neither stop is answered until the service has answered it.
        QVERIFY(task.runner.replies().isEmpty());
        world.http.answerStalled(QStringLiteral("/ruvurav/updateeosid"),
                                 ScriptedHttpServer::json(200, R"({"code":200,"message":"ok"})"));
        QTRY_COMPARE_WITH_TIMEOUT(task.runner.replies().size(), 2, 5000);

        QCOMPARE(world.ends(), 1);
        // The work is shared, the replies are not: each carries its own requestId, in the order of
        // asking.
        COMPARE_JSON(task.runner.replies()[0], (Json{{"requestId", "stop-1"}, {"ok", true}}));
        COMPARE_JSON(task.runner.replies()[1], (Json{{"requestId", "stop-2"}, {"ok", true}}));
        QCOMPARE(task.runner.eventNames().count(QStringLiteral("stopped")), 1);
        QVERIFY(task.handler().isStopped());
        // A plain stop ends the session and leaves the service running; the hand-over below stops
        // the service too.
        QCOMPARE(task.runner.stopServiceCalls, 0);

        // A stopped handler runs nothing again.
        const qsizetype checks = world.checks().size();
        // The tick is ignored and the request gets an error. The unchanged count of checks shows
        // that neither reached the service.
        task.handler().onRepeatEvent();
        task.send(statusRequest("after-stop"));
        QTRY_COMPARE_WITH_TIMEOUT(task.runner.replies().size(), 3, 5000);
        COMPARE_JSON(task.runner.replies()[2]["error"],
                     "Bad state: Online session stopped or changed");
        QCOMPARE(world.checks().size(), checks);
    }

    // The window app takes over its own member's session: it ends here, after the check under
    // way, without the release, is answered, and only then does the service stop; the runner's
    // end after it releases nothing either. Another member's session is released.
    void aHandOverKeepsTheSessionOfItsMember_data() {
        // The releases are the end requests expected at the service: 0 when the member named is
        // the session's own, 1 when it is another. A hand-over that names nobody counts as one for
        // another member.
        QTest::addColumn<QByteArray>("eosId");
        QTest::addColumn<int>("releases");
        QTest::addColumn<QString>("event");
        QTest::newRow("its member")
            << QByteArray::fromStdString(BackgroundWorld::eosId) << 0 << "handedOver";
        QTest::newRow("another member")
            << QByteArray("0002ffffffffffffffffffffffffff01") << 1 << "stopped";
        QTest::newRow("no member named") << QByteArray() << 1 << "stopped";
    }
    void aHandOverKeepsTheSessionOfItsMember() {
        QFETCH(QByteArray, eosId);
        QFETCH(int, releases);
        QFETCH(QString, event);
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        Task task(world);
        task.startAndSettle();
        // Stalled only after the first tick has settled, so the check held back is the one that
        // the repeat event starts.
        world.stall(QStringLiteral("/ruvurav/checkeosid"));
        const qsizetype checks = world.checks().size();
        task.handler().onRepeatEvent();
        QTRY_COMPARE_WITH_TIMEOUT(world.checks().size(), checks + 1, 5000);

        Json handOver{{"requestId", "hand-over"}, {"command", "handOver"}};
        if (!eosId.isEmpty())
            handOver["eosId"] = eosId.toStdString();
        task.send(handOver);
        // As long as that check is unanswered, the hand-over must neither reply nor stop the
        // service.
        QTest::qWait(100);
        QVERIFY(task.runner.replies().isEmpty());
        QCOMPARE(task.runner.stopServiceCalls, 0);
        world.http.answerStalled(
            QStringLiteral("/ruvurav/checkeosid"),
            ScriptedHttpServer::json(200, QByteArray::fromStdString(world.checkEnvelope.dump())));
        QTRY_COMPARE_WITH_TIMEOUT(task.runner.stopServiceCalls, 1, 5000);

        QCOMPARE(task.runner.replies().size(), 1);
        COMPARE_JSON(task.runner.replies()[0], (Json{{"requestId", "hand-over"}, {"ok", true}}));
        // The answer was the last message before the service was told to stop.
        COMPARE_JSON(task.runner.sent.value(task.runner.sentWhenStopped - 1),
                     task.runner.replies()[0]);
        QCOMPARE(world.ends(), releases);
        QCOMPARE(task.runner.eventNames().count(event), 1);
        QVERIFY(task.handler().isStopped());
        // Stands for the runner's own end. The count of releases must stay as it was, at 0 for the
        // session's member and at 1 otherwise.
        runTask(task.handler().onDestroy());
        QCOMPARE(world.ends(), releases);
        // The one check added is the stalled one: the hand-over makes none of its own.
        QCOMPARE(world.checks().size(), checks + 1);
    }

    // The service goes all the same; that the card session did not end shows in the log.
    void aStopThatCannotEndTheCardSessionIsLogged() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        Task task(world);
        task.startAndSettle();
        // The HTTP status is 200 and the refusal is the code 404 inside the body, so the handler
        // has to judge the end by the body.
        world.http.reply(QStringLiteral("/ruvurav/updateeosid"),
                         ScriptedHttpServer::json(200, R"({"code":404,"message":"ไม่พบเซสชัน"})"));

        runTask(task.handler().onDestroy());

        // The end is tried once and not repeated after the refusal.
        QCOMPARE(world.ends(), 1);
        // The whole list is compared: one warning, which carries the service's own message.
        QCOMPARE(world.log.warningLines(),
                 QStringList{QStringLiteral(
                     "Stopping: the card session did not end: Bad state: ไม่พบเซสชัน")});
    }

    // Replies are remembered for 64 ids. Sending id-0 to id-64 makes 65, so id-0 drops out and
    // id-1 becomes the oldest one kept.
    void theOldestRequestIsForgottenPastSixtyFour() {
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        Task task(world);
        task.startAndSettle();
        const qsizetype checksBefore = world.checks().size();

        for (int i = 0; i < 65; ++i)
            task.send(statusRequest("id-" + std::to_string(i)));
        // All replies have to be in before the checks are counted, or a late check would shift the
        // comparisons below.
        QTRY_COMPARE_WITH_TIMEOUT(task.runner.replies().size(), 65, 10000);
        const qsizetype checksAfter = world.checks().size();
        QVERIFY(checksAfter > checksBefore);

        // "id-1" is still known: its reply comes again without a new check.
        task.send(statusRequest("id-1"));
        QTRY_COMPARE_WITH_TIMEOUT(task.runner.replies().size(), 66, 5000);
        VirtualClock::drainEvents();
        QCOMPARE(world.checks().size(), checksAfter);

        // "id-0" was forgotten: it runs again.
        task.send(statusRequest("id-0"));
        QTRY_COMPARE_WITH_TIMEOUT(task.runner.replies().size(), 67, 5000);
        QCOMPARE(world.checks().size(), checksAfter + 1);
    }

    // Only a refused sign-in ends the stored session, as in the window app; a forced update or
    // a refused request (no EOS ID linked) leaves it for the next start.
    void aRefusalIsForwardedAndStopsTheService_data() {
        // Code 401 signs the member out, while 403 keeps the stored session. Among the 403
        // answers, isForceUpdate in the data makes the event "updateRequired"; without it the
        // event is "authRequired", the same as for 401.
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("sign in again") << 401 << QByteArray("null") << "authRequired" << true;
        QTest::newRow("update required")
            << 403 << QByteArray(R"({"isForceUpdate":true})") << "updateRequired" << false;
        QTest::newRow("request refused") << 403 << QByteArray("null") << "authRequired" << false;
    }
    void aRefusalIsForwardedAndStopsTheService() {
        QFETCH(int, code);
        QFETCH(QByteArray, data);
        QFETCH(QString, event);
        QFETCH(bool, signedOut);
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        // Fills the stores as for a signed-in member. Each key looked up at the end has to be
        // present beforehand, or the rows that expect it to be kept would fail.
        runTask(
            AuthSession::save(QString::fromStdString((*world.config)["token"].get<std::string>()),
                              Json::object(), true));
        runTask(world.stores.preferences().writeText(
            StoredKeys::eosId, QString::fromStdString(BackgroundWorld::eosId)));
        runTask(world.stores.preferences().writeText(StoredKeys::playerName, "Somchai"));
        // Where the desktop runner keeps the record.
        runTask(world.stores.credentials().write(StoredKeys::onlineCardConfig,
                                                 QString::fromStdString(world.config->dump())));
        // In place before the start, so the very first check is refused.
        world.answerChecks(code, Json::parse(data.toStdString()));
        Task task(world);
        task.startAndSettle();

        // The refusal is the sole event: no "status" is sent before it.
        QCOMPARE(task.runner.eventNames(), QStringList{event});
        COMPARE_JSON(task.runner.events()[0]["eosId"], BackgroundWorld::eosId);
        COMPARE_JSON(task.runner.events()[0]["response"]["code"], code);
        // The stop may come after the event that startAndSettle waited for, hence a wait of its
        // own.
        QTRY_COMPARE_WITH_TIMEOUT(task.runner.stopServiceCalls, 1, 5000);
        QVERIFY(task.handler().isStopped());
        QVERIFY(task.runner.notifications.isEmpty());
        const QStringList keys{StoredKeys::authProtocol, StoredKeys::discordUser,
                               StoredKeys::rememberDiscord, StoredKeys::eosId,
                               StoredKeys::playerName};
        // One rule for all the keys: present if the session is kept, gone if the member was signed
        // out.
        for (const QString& key : keys)
            QCOMPARE(runTask(world.stores.preferences().readText(key)).has_value(), !signedOut);
        QCOMPARE(world.stores.credentials().secrets().contains(StoredKeys::sessionToken),
                 !signedOut);
        QCOMPARE(world.stores.credentials().secrets().contains(StoredKeys::onlineCardConfig),
                 !signedOut);
    }

    void theNotificationFollowsTheSession_data() {
        // The body branches on the situation; "online" needs no branch, as it is the state after a
        // normal start.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("text");
        QTest::newRow("online") << "online" << AndroidOnlineTaskHandler::onlineText;
        QTest::newRow("no session start") << "no start" << AndroidOnlineTaskHandler::checkingText;
        QTest::newRow("in game") << "in game" << AndroidOnlineTaskHandler::inGameText;
        QTest::newRow("socket down") << "socket down" << AndroidOnlineTaskHandler::disconnectedText;
    }
    void theNotificationFollowsTheSession() {
        QFETCH(QString, situation);
        QFETCH(QString, text);
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        // The session counts as not started, so the notification stays at the checking text.
        if (situation == u"no start")
            world.answerChecks(200, world.playerData(-1));
        Task task(world);
        task.startAndSettle();

        if (situation == u"in game") {
            // The socket event naming a map moves the member into the game. Its "gameLogin" event
            // is awaited before the notification is read.
            QVERIFY(world.socketServer.emitEvent(
                QStringLiteral("kickplayer_online_status"),
                Json::array(
                    {Json{{"eosId", BackgroundWorld::eosId}, {"mapName", "TheIsland_WP"}}})));
            QTRY_COMPARE_WITH_TIMEOUT(task.runner.eventNames().last(), QStringLiteral("gameLogin"),
                                      5000);
        } else if (situation == u"socket down") {
            // The link drops while a check is on its way; its status arrives after.
            world.stall(QStringLiteral("/ruvurav/checkeosid"));
            const qsizetype checks = world.checks().size();
            task.send(statusRequest("while-down"));
            QTRY_COMPARE_WITH_TIMEOUT(world.checks().size(), checks + 1, 5000);
            // The order matters: the check is already waiting when the link drops, and its answer
            // is released only after the server reports the disconnect and the handler has had 200
            // ms to notice. Answered sooner, the status could still find the socket connected.
            QVERIFY(world.socketServer.command({{"cmd", "drop"}}));
            QVERIFY(world.socketServer.waitForReports(QStringLiteral("DISCONNECT"), 1));
            QTest::qWait(200);
            world.http.answerStalled(
                QStringLiteral("/ruvurav/checkeosid"),
                ScriptedHttpServer::json(200,
                                         QByteArray::fromStdString(world.checkEnvelope.dump())));
            QTRY_COMPARE_WITH_TIMEOUT(task.runner.replies().size(), 1, 5000);
            // Makes sure that the notification read below follows the status and not some later
            // event.
            QCOMPARE(task.runner.eventNames().last(), QStringLiteral("status"));
        }
        QVERIFY(!task.runner.notifications.isEmpty());
        // The last text counts, since the start may have shown others before it.
        QCOMPARE(task.runner.notifications.last(), text);
    }

    void aClaimIsToldBesideTheOnlineState_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("text");
        // The credit stands before the online text, joined by a bullet, and does not replace it.
        const QString credited = AndroidOnlineTaskHandler::creditedText(6, 12524) +
                                 QStringLiteral(" • ") + AndroidOnlineTaskHandler::onlineText;
        QTest::newRow("credit named")
            << QByteArray(R"({"pointsAdded":6,"totalPoints":12524})") << credited;
        QTest::newRow("no credit named")
            << QByteArray("null") << AndroidOnlineTaskHandler::onlineText;
        // Numbers sent as text are not taken as a credit, so the notification falls back to the
        // plain online text.
        QTest::newRow("credit as text")
            << QByteArray(R"({"pointsAdded":"6","totalPoints":"12524"})")
            << AndroidOnlineTaskHandler::onlineText;
    }
    void aClaimIsToldBesideTheOnlineState() {
        QFETCH(QByteArray, data);
        QFETCH(QString, text);
        // Fixes the wording once, with the total grouped in thousands: 12524 becomes 12,524. The
        // rows above can then build their text with the same function.
        QCOMPARE(AndroidOnlineTaskHandler::creditedText(6, 12524),
                 QStringLiteral("+6 พ้อย (รวม 12,524 พ้อย)"));
        BackgroundWorld world;
        REQUIRE_WORLD(world);
        // Counting for an hour: the first tick claims.
        world.answerChecks(200, world.playerData(3600));
        // Also set before the start, because the claim is made on the first tick. The table's data
        // goes into the envelope as it is, null included.
        world.claimEnvelope = Json{{"code", 200}, {"message", "ok"}, {"data", Json::parse(data)}};
        Task task(world);
        task.startAndSettle();
        QTRY_VERIFY_WITH_TIMEOUT(task.runner.eventNames().contains(QStringLiteral("claimed")),
                                 5000);
        QTRY_COMPARE_WITH_TIMEOUT(task.runner.notifications.last(), text, 5000);

        // Told until the state changes: the next ticks keep it.
        task.handler().onRepeatEvent();
        // Two checks are the one of the start and the one of this repeat event, so the text is
        // read after the second has gone out.
        QTRY_VERIFY_WITH_TIMEOUT(world.checks().size() >= 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(task.runner.notifications.last(), text, 5000);
        // Entering the game is a change of state: the credit goes and the in-game text stands
        // alone.
        QVERIFY(world.socketServer.emitEvent(
            QStringLiteral("kickplayer_online_status"),
            Json::array({Json{{"eosId", BackgroundWorld::eosId}, {"mapName", "TheIsland_WP"}}})));
        QTRY_COMPARE_WITH_TIMEOUT(task.runner.notifications.last(),
                                  AndroidOnlineTaskHandler::inGameText, 5000);
    }
};

// The handler shows no window, so the guiless main with its QCoreApplication and event loop is
// enough.
QTEST_GUILESS_MAIN(AndroidOnlineTaskHandlerTest)
#include "android_online_task_handler_test.moc"
