/*
 * Drives the whole browser sign-in against a scripted server: a start request, opening the
 * authorize link, then status polls until an outcome, a cancel or the deadline. SignIn bundles the
 * server, the virtual clock, a fake launcher and a poll counter, and has to exist before login()
 * is called. Because time moves only by hand, the tests need to know what the flow is waiting for.
 * They read that from the number of timers CountingClock has made and advance the clock only then.
 * TaskProbe holds the running login, and outcomeOf turns its state into comparable text.
 */
#include "discord_auth_service.h"
#include "failure.h"
#include "fake_url_launcher.h"
#include "log.h"
#include "service_fixture.h"
#include "virtual_clock.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QString timedOut = QStringLiteral("Bad state: หมดเวลารอเข้าสู่ระบบ กรุณาลองใหม่");
const QString unreachable =
    QStringLiteral("Bad state: ไม่สามารถเชื่อมต่อเซิร์ฟเวอร์ได้ กรุณาตรวจสอบอินเทอร์เน็ตแล้วลองใหม่");
const QString noEosId = QStringLiteral("Bad state: ยังไม่ได้ผูก EOS ID กรุณาผูกบัญชีผ่านเว็บไซต์ก่อน");
// A complete answer needs a non-empty token and a non-blank eos_id; the rows below break one of
// these at a time.
const QByteArray completeBody =
    R"({"status":"complete","data":{"token":"t.o.k","user":{"eos_id":"eos-1","username":"สมชาย"}}})";

// Counts the timers made, which tells whether the flow is in a request (even count) or in a
// poll wait (odd count): the start request makes the first, then each poll a request timer and
// a wait timer.
class CountingClock : public VirtualClock {
public:
    std::unique_ptr<Timer> createTimer() override {
        // Counts before handing over to the base class, which still makes the real virtual timer.
        ++created;
        return VirtualClock::createTimer();
    }
    int created = 0;
};

// One scripted answer: "cut" (connection lost mid-body), "stall" (no answer) or
// "<status> <body>".
ScriptedHttpServer::Reply scripted(const QByteArray& step) {
    ScriptedHttpServer::Reply reply;
    if (step == "stall") {
        reply.stall = true;
    } else if (step == "cut") {
        reply.body = R"({"status":"pending"})";
        reply.cutBody = true;
    } else {
        // Splits at the first space only, so the body may contain spaces itself: "200 {}" gives
        // status 200 and body "{}".
        const qsizetype space = step.indexOf(' ');
        reply.status = step.left(space).toInt();
        reply.body = step.mid(space + 1);
    }
    return reply;
}

// Asks for completion first, because a running login has neither a failure nor a result to look
// at. The typed failures are reduced to their names, and whatever remains is shown by its
// description.
QString outcomeOf(const TaskProbe<Json>& probe) {
    if (!probe.isDone())
        return "running";
    if (!probe.failure())
        return "ok " + QString::fromStdString(probe.result()->dump());
    if (probe.failedWith<DiscordLoginCancelled>())
        return "DiscordLoginCancelled";
    if (probe.failedWith<DecodeError>())
        return "DecodeError";
    if (probe.failedWith<TransportError>())
        return "TransportError";
    if (probe.failedWith<TimeoutError>())
        return "TimeoutError";
    return describeFailure(probe.failure());
}

// Lets the event loop run until `done` holds; network replies wake it at once.
bool runUntil(const std::function<bool()>& done) {
    // This real timer fires every 5 ms. Without it, processEvents could block for good when no
    // event arrives, and the 5 s limit would never be checked. Both run on real time, independent
    // of the virtual clock.
    QTimer wakeUp;
    wakeUp.start(5);
    QDeadlineTimer deadline(5000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The server's status handler keeps a pointer to this object, so it must stay in place while
// requests can arrive.
struct SignIn {
    explicit SignIn(QByteArray startData = {}) {
        const QByteArray authorizeUrl =
            service.server.url("/auth/discord/authorize?state=x").toEncoded();
        // With no data given, a valid reply is used whose pollSecret is a nested object, to show
        // later that it is sent back unchanged. Data given by a test can contain {authorizeUrl},
        // since the server's address is known only at run time.
        if (startData.isEmpty())
            startData = R"({"authorizeUrl":")" + authorizeUrl +
                        R"(","sessionId":"s-1","pollSecret":{"k":[1,"2"]},"expiresIn":60})";
        startData.replace("{authorizeUrl}", authorizeUrl);
        service.server.reply("/auth/discord/start",
                             ScriptedHttpServer::json(200, R"({"data":)" + startData + "}"));
    }

    // Answers the status polls in turn; the last answer repeats.
    void answerPolls(QByteArrayList steps) {
        service.server.on("/auth/discord/status", [this, steps](const auto&) {
            // The counter is both the index of the answer and the number of polls the tests
            // compare. Past the end of the list value() falls back to the last step, so the list
            // must not be empty.
            return scripted(steps.value(polls++, steps.last()));
        });
    }

    // Moves the clock whenever the flow waits on it, until login ends.
    void runToTheEnd(TaskProbe<Json>& probe, const QByteArrayList& steps) {
        // For poll n the clock must have made 2n timers before its request is under way and 2n + 1
        // before its wait begins. Poll 1 thus waits for 2 timers (start request, poll request),
        // then for 3. Moving the clock earlier would let time pass before the timer existed.
        for (int poll = 1; !probe.isDone(); ++poll) {
            QVERIFY(runUntil([&] { return probe.isDone() || clock.created >= 2 * poll; }));
            if (probe.isDone())
                break;
            // Repeats the server's rule that the last step goes on for ever, to know whether this
            // poll gets no answer. It then waits until the server has counted the request before
            // letting 15 s expire; cutting it off sooner could leave the poll uncounted.
            if (steps.value(poll - 1, steps.value(steps.size() - 1)) == "stall") {
                QVERIFY(runUntil([&] { return polls >= poll; }));
                clock.advance(15s);
            }
            QVERIFY(runUntil([&] { return probe.isDone() || clock.created >= 2 * poll + 1; }));
            if (probe.isDone())
                break;
            clock.advance(2s);
        }
    }

    ServiceFixture service;
    CountingClock clock;
    FakeUrlLauncher launcher;
    int polls = 0;
};

} // namespace

class DiscordAuthServiceTest : public QObject {
    Q_OBJECT

private slots:
    void signsInAfterPollingEveryTwoSeconds() {
        SignIn signIn;
        signIn.answerPolls({R"(200 {"status":"pending"})", "200 " + completeBody});
        DiscordAuthService auth;

        TaskProbe<Json> login(auth.login("dev-1"));
        // Three timers mean start request, first poll and its wait. The clock has not moved yet,
        // so the first poll goes out at once and not after two seconds.
        QTRY_COMPARE(signIn.clock.created, 3);
        QCOMPARE(signIn.launcher.opened,
                 QList<QUrl>{signIn.service.server.url("/auth/discord/authorize?state=x")});
        // At 1999 ms neither a new timer nor a second poll may appear; the last millisecond
        // releases the poll that completes the login.
        signIn.clock.advance(1999ms);
        QCOMPARE(signIn.clock.created, 3);
        QCOMPARE(signIn.polls, 1);
        signIn.clock.advance(1ms);
        QTRY_VERIFY(login.isDone());

        // The login returns only the "data" part of the answer. Parsing and dumping the expected
        // text again removes any difference in formatting.
        QCOMPARE(outcomeOf(login),
                 "ok " + QString::fromUtf8(Json::parse(completeBody)["data"].dump()));
        const auto& requests = signIn.service.server.requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].target, QByteArray("/auth/discord/start"));
        QCOMPARE(requests[0].body, QByteArray(R"({"hwid":"dev-1"})"));
        for (const auto& request : requests) {
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
            QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));
            QCOMPARE(request.headers.value("accept-encoding"), QByteArray("identity"));
            // The sign-in comes before there is a token, so its requests must not carry one.
            QVERIFY(!request.headers.contains("authorization"));
        }
        QCOMPARE(requests[1].target, QByteArray("/auth/discord/status"));
        // The secret's mixed content, a number and a text in a list, has to come back exactly as
        // the start reply gave it.
        QCOMPARE(requests[1].body, QByteArray(R"({"sessionId":"s-1","pollSecret":{"k":[1,"2"]}})"));
        QCOMPARE(requests[2].body, requests[1].body);
    }

    void pollsUntilAnOutcome_data() {
        QTest::addColumn<QByteArray>("expiresIn");
        QTest::addColumn<QByteArrayList>("steps");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("polls");

        const QByteArray pending = R"(200 {"status":"pending"})";
        // The deadline is checked before the first poll, so with 0 seconds none is sent, though
        // the browser has already been opened.
        QTest::newRow("expiresIn 0") << QByteArray("0") << QByteArrayList{pending} << timedOut << 0;
        // Cut to 2 s: the poll at t = 0 is followed by a wait until t = 2, where time is up. Using
        // 2.9 would allow a second poll at 2 s.
        QTest::newRow("fraction truncated")
            << QByteArray("2.9") << QByteArrayList{pending} << timedOut << 1;
        // Polls go out at t = 0 and 2 s; the next would be at 4 s, past the deadline.
        QTest::newRow("3 s") << QByteArray("3") << QByteArrayList{pending} << timedOut << 2;
        // Stalled polls (15 s time-out + 2 s wait each) reach t = 289 s quickly; the pending polls
        // at 289, 291, ..., 299 s then show the deadline lies between 299 and 301 s.
        QByteArrayList toTheEnd(17, "stall");
        toTheEnd.append(pending);
        // 17 stalled polls and the 6 pending ones from 289 to 299 s make 23.
        QTest::newRow("absent gives 300 s") << QByteArray() << toTheEnd << timedOut << 23;
        QTest::newRow("null gives 300 s") << QByteArray("null") << toTheEnd << timedOut << 23;
        // Polls at 0, 2, 4 and 6 s. The last poll decides the message at the deadline: it was
        // answered here, so the earlier network failures no longer count and the plain time-out is
        // reported.
        QTest::newRow("network failures, then pending, then the deadline")
            << QByteArray("7") << QByteArrayList{"cut", "cut", pending} << timedOut << 4;
        QTest::newRow("network failures up to the deadline")
            << QByteArray("5") << QByteArrayList{"cut"} << unreachable << 3;
        // The reverse case: the poll at 2 s is cut, so the unreachable message is given although
        // the first poll was answered.
        QTest::newRow("pending, then a network failure")
            << QByteArray("3") << QByteArrayList{pending, "cut"} << unreachable << 2;
        // The request may run past the 10 s deadline to its own limit of 15 s. After that there is
        // no time for another poll, so there is just one.
        QTest::newRow("a stalled poll outlasts the deadline")
            << QByteArray("10") << QByteArrayList{"stall"} << unreachable << 1;
        QTest::newRow("a network failure, then complete")
            << QByteArray("60") << QByteArrayList{"cut", "200 " + completeBody} << "ok" << 2;
        // The status text is matched exactly, including case, and an unknown or non-text status
        // means waiting on, not failing.
        QTest::newRow("status in another case is pending")
            << QByteArray("3") << QByteArrayList{R"(200 {"status":"Complete"})"} << timedOut << 2;
        QTest::newRow("status not a text is pending")
            << QByteArray("1") << QByteArrayList{R"(200 {"status":1})"} << timedOut << 1;
        QTest::newRow("error with message")
            << QByteArray("60") << QByteArrayList{R"(200 {"status":"error","message":"ปฏิเสธ"})"}
            << "Bad state: ปฏิเสธ" << 1;
        QTest::newRow("error without message")
            << QByteArray("60") << QByteArrayList{R"(200 {"status":"error","message":null})"}
            << "Bad state: เข้าสู่ระบบไม่สำเร็จ" << 1;
        // A server that answers with an error status ends the login immediately. Only failures on
        // the network are polled again.
        QTest::newRow("non-200 ends at once")
            << QByteArray("60") << QByteArrayList{R"(410 {"message":"หมดอายุ"})"}
            << "Bad state: หมดอายุ" << 1;
        QTest::newRow("non-200 without message")
            << QByteArray("60") << QByteArrayList{"503 {}"} << "Bad state: ไม่สามารถเข้าสู่ระบบได้" << 1;
        QTest::newRow("body not JSON ends at once")
            << QByteArray("60") << QByteArrayList{"200 <html>"} << "DecodeError" << 1;
        QTest::newRow("body not UTF-8")
            << QByteArray("60") << QByteArrayList{"200 {\"status\":\"\xff\"}"} << "DecodeError"
            << 1;
        QTest::newRow("empty token")
            << QByteArray("60")
            << QByteArrayList{R"(200 {"status":"complete","data":{"token":"","user":{"eos_id":"e"}}})"}
            << noEosId << 1;
        QTest::newRow("no token")
            << QByteArray("60")
            << QByteArrayList{R"(200 {"status":"complete","data":{"user":{"eos_id":"e"}}})"}
            << noEosId << 1;
        QTest::newRow("blank eos_id")
            << QByteArray("60")
            << QByteArrayList{R"(200 {"status":"complete","data":{"token":"t","user":{"eos_id":"  "}}})"}
            << noEosId << 1;
        // A token or eos_id that is missing, blank or of the wrong type counts as no linked
        // account. Only a wrong type of the enclosing "data" or "user" is a DecodeError.
        QTest::newRow("eos_id not a text")
            << QByteArray("60")
            << QByteArrayList{R"(200 {"status":"complete","data":{"token":"t","user":{"eos_id":5}}})"}
            << noEosId << 1;
        QTest::newRow("data not an object")
            << QByteArray("60") << QByteArrayList{R"(200 {"status":"complete","data":"x"})"}
            << "DecodeError" << 1;
        QTest::newRow("user not an object")
            << QByteArray("60")
            << QByteArrayList{R"(200 {"status":"complete","data":{"token":"t","user":[]}})"}
            << "DecodeError" << 1;
    }
    void pollsUntilAnOutcome() {
        QFETCH(QByteArray, expiresIn);
        QFETCH(QByteArrayList, steps);
        QFETCH(QString, outcome);
        QFETCH(int, polls);
        // A null QByteArray leaves the field out, whereas the text "null" sends a JSON null. With
        // "3" the data ends in ,"expiresIn":3}.
        SignIn signIn(R"({"authorizeUrl":"{authorizeUrl}","sessionId":"s-1")" +
                      (expiresIn.isNull() ? QByteArray() : ",\"expiresIn\":" + expiresIn) + "}");
        signIn.answerPolls(steps);
        DiscordAuthService auth;

        TaskProbe<Json> login(auth.login("dev-1"));
        signIn.runToTheEnd(login, steps);

        // Compares only as many characters as the expected text has, so "ok" matches whatever data
        // follows it.
        QCOMPARE(outcomeOf(login).left(outcome.size()), outcome);
        QCOMPARE(signIn.polls, polls);
        // Holds in every row, the one with 0 seconds included: the link is opened once, however
        // many polls follow.
        QCOMPARE(signIn.launcher.opened.size(), 1);
    }

    void aPollThatFailsOnTheNetworkIsLoggedAndPolledAgain() {
        SignIn signIn;
        const QByteArrayList steps{"cut", "200 " + completeBody};
        signIn.answerPolls(steps);
        DiscordAuthService auth;
        LogCapture log;

        TaskProbe<Json> login(auth.login("dev-1"));
        signIn.runToTheEnd(login, steps);

        QCOMPARE(outcomeOf(login).left(2), QString("ok"));
        // The cut poll must leave exactly one log line, and the login must still succeed with the
        // second answer.
        const QStringList logged = log.linesStartingWith(
            QStringLiteral("Sign-in: the status poll failed, polling again: "));
        QCOMPARE(logged.size(), 1);
    }

    void checksTheStartReply_data() {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QString>("outcome");

        QTest::newRow("non-200 with message")
            << QByteArray(R"(503 {"message":"ปิดปรับปรุง"})") << "Bad state: ปิดปรับปรุง";
        QTest::newRow("non-200 without message")
            << QByteArray("500 {}") << "Bad state: ไม่สามารถเข้าสู่ระบบได้";
        QTest::newRow("not JSON") << QByteArray("502 <html>") << "DecodeError";
        QTest::newRow("data not an object") << QByteArray(R"(200 {"data":[]})") << "DecodeError";
        QTest::newRow("authorizeUrl not a text")
            << QByteArray(R"(200 {"data":{"authorizeUrl":5,"sessionId":"s"}})") << "DecodeError";
        QTest::newRow("authorizeUrl not a URL")
            << QByteArray(R"(200 {"data":{"authorizeUrl":"{badUrl}","sessionId":"s"}})")
            << "DecodeError";
        QTest::newRow("sessionId not a text")
            << QByteArray(
                   R"(200 {"data":{"authorizeUrl":"{root}/auth/discord/authorize","sessionId":1}})")
            << "DecodeError";
        // The link has to match the server's own root in scheme, host and port, and the path must
        // be exactly the authorize path. The following rows change one part at a time, and a
        // relative link is refused as well.
        QTest::newRow("other host")
            << QByteArray(
                   R"(200 {"data":{"authorizeUrl":"{evil}/auth/discord/authorize","sessionId":"s"}})")
            << "Bad state: ลิงก์เข้าสู่ระบบไม่ถูกต้อง";
        QTest::newRow("other scheme")
            << QByteArray(
                   R"(200 {"data":{"authorizeUrl":"{httpsRoot}/auth/discord/authorize","sessionId":"s"}})")
            << "Bad state: ลิงก์เข้าสู่ระบบไม่ถูกต้อง";
        QTest::newRow("other port")
            << QByteArray(
                   R"(200 {"data":{"authorizeUrl":"{otherPort}/auth/discord/authorize","sessionId":"s"}})")
            << "Bad state: ลิงก์เข้าสู่ระบบไม่ถูกต้อง";
        QTest::newRow("other path")
            << QByteArray(
                   R"(200 {"data":{"authorizeUrl":"{root}/auth/discord/authorize/x","sessionId":"s"}})")
            << "Bad state: ลิงก์เข้าสู่ระบบไม่ถูกต้อง";
        QTest::newRow("relative")
            << QByteArray(
                   R"(200 {"data":{"authorizeUrl":"/auth/discord/authorize","sessionId":"s"}})")
            << "Bad state: ลิงก์เข้าสู่ระบบไม่ถูกต้อง";
        // This link is valid, so the browser has already been opened when the bad expiresIn is
        // found.
        QTest::newRow("expiresIn not a number")
            << QByteArray(
                   R"(200 {"data":{"authorizeUrl":"{root}/auth/discord/authorize","sessionId":"s","expiresIn":"60"}})")
            << "DecodeError";
        // The scheme is compared without regard to case, and a query after the path is allowed.
        QTest::newRow("upper-case scheme and host")
            << QByteArray(
                   R"(200 {"data":{"authorizeUrl":"{upperRoot}/auth/discord/authorize?q=1","sessionId":"s"}})")
            << "ok";
    }
    void checksTheStartReply() {
        QFETCH(QByteArray, start);
        QFETCH(QString, outcome);
        SignIn signIn;
        const QByteArray root = signIn.service.server.url().toEncoded();
        start.replace("{root}", root);
        // Drops the leading "http" and keeps the rest, so only the scheme changes while host and
        // port stay the same. The placeholders are needed because the server's port is not known
        // when the rows are written.
        start.replace("{httpsRoot}", "https" + root.mid(4));
        start.replace("{upperRoot}", "HTTP" + root.mid(4));
        start.replace("{badUrl}", "http://[x");
        start.replace("{evil}", "http://evil.example");
        start.replace("{otherPort}", "http://127.0.0.1:1");
        // Takes the place of the valid start answer that SignIn's constructor has set.
        signIn.service.server.reply("/auth/discord/start", scripted(start));
        signIn.answerPolls({"200 " + completeBody});
        DiscordAuthService auth;

        TaskProbe<Json> login(auth.login("dev-1"));
        QTRY_VERIFY(login.isDone());

        QCOMPARE(outcomeOf(login).left(outcome.size()), outcome);
        // A refused reply must not open the browser. The expiresIn row is the exception among the
        // failures, since that field is read only after the launch.
        const bool opened = outcome == "ok" || start.contains("expiresIn");
        QCOMPARE(signIn.launcher.opened.size(), opened ? 1 : 0);
    }

    void theRootDropsTheApiSegment() {
        SignIn signIn;
        // The base URL ends in an API segment, but the sign-in paths hang off the server root, so
        // that segment must not appear in the request target.
        DotEnv::instance().loadText("API_BASE_URL=" +
                                    signIn.service.server.url("/ruvurav/").toEncoded());
        signIn.answerPolls({"200 " + completeBody});
        DiscordAuthService auth;

        TaskProbe<Json> login(auth.login("dev-1"));
        QTRY_VERIFY(login.isDone());
        QCOMPARE(outcomeOf(login).left(2), QString("ok"));
        QCOMPARE(signIn.service.server.requests().first().target,
                 QByteArray("/auth/discord/start"));
    }

    void theBrowserMustOpen_data() {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("reports false")
            << true << false << "Bad state: เปิดเบราว์เซอร์ไม่ได้ กรุณาตรวจสอบเบราว์เซอร์เริ่มต้น";
        QTest::newRow("fails itself") << true << true << "Exception: no desktop";
        QTest::newRow("none registered")
            << false << false << "Bad state: No URL launcher is registered";
    }
    // Without a handler for an unavailable browser, a launch that does not succeed ends the login
    // before any poll. An error thrown by the launcher is passed on with its own text, while a
    // plain false gets the fixed message.
    void theBrowserMustOpen() {
        QFETCH(bool, registered);
        QFETCH(bool, fails);
        QFETCH(QString, outcome);
        SignIn signIn;
        signIn.answerPolls({"200 " + completeBody});
        signIn.launcher.answer = false;
        signIn.launcher.fails = fails;
        // Has to follow the construction of SignIn, whose launcher is the registered one until
        // this call clears it.
        if (!registered)
            UrlLauncher::setInstance(nullptr);
        DiscordAuthService auth;

        TaskProbe<Json> login(auth.login("dev-1"));
        QTRY_VERIFY(login.isDone());
        QCOMPARE(outcomeOf(login), outcome);
        QCOMPARE(signIn.polls, 0);
    }

    void aBrowserThatDoesNotOpenHandsOverTheLinkAndPollsOn() {
        SignIn signIn;
        signIn.answerPolls({R"(200 {"status":"pending"})", "200 " + completeBody});
        signIn.launcher.answer = false;
        DiscordAuthService auth;
        QList<QUrl> handedOver;
        // Installing a handler changes the outcome of a failed launch: the link goes to the
        // handler and the login polls on. It has to be set before login() starts.
        auth.setBrowserUnavailableHandler([&](const QUrl& link) { handedOver.append(link); });

        TaskProbe<Json> login(auth.login("dev-1"));
        signIn.runToTheEnd(login, {R"(200 {"status":"pending"})", "200 " + completeBody});
        QCOMPARE(outcomeOf(login).left(2), QString("ok"));
        // The link handed over must be the very one the launcher was asked to open, and it is
        // given only once.
        QCOMPARE(handedOver, signIn.launcher.opened);
        QCOMPARE(handedOver.size(), 1);
        QCOMPARE(signIn.polls, 2);
    }

    void cancelDuringTheStartRequestIsTheAbort() {
        SignIn signIn;
        signIn.service.server.reply("/auth/discord/start", scripted("stall"));
        DiscordAuthService auth;

        TaskProbe<Json> login(auth.login("dev-1"));
        QTRY_COMPARE(signIn.service.server.requests().size(), 1);
        auth.cancel();
        QTRY_VERIFY(login.isDone());
        // Cancelling during the start request surfaces as the aborted transfer itself, a
        // TransportError, unlike a cancel in the later stages.
        QCOMPARE(outcomeOf(login), QString("TransportError"));
        QVERIFY(signIn.launcher.opened.isEmpty());
    }

    void cancelDuringTheWaitEndsAtOnce() {
        SignIn signIn;
        signIn.answerPolls({R"(200 {"status":"pending"})"});
        DiscordAuthService auth;

        TaskProbe<Json> login(auth.login("dev-1"));
        // The third timer is the wait after the first poll, so the cancel is certain to hit the
        // wait and not a request.
        QTRY_COMPARE(signIn.clock.created, 3);
        auth.cancel();
        auth.cancel();
        // Draining events without moving the clock shows that the login does not sit out its two
        // seconds. The second cancel() must change nothing, and the wait's timer must be gone
        // afterwards.
        VirtualClock::drainEvents();
        QCOMPARE(outcomeOf(login), QString("DiscordLoginCancelled"));
        QCOMPARE(signIn.polls, 1);
        QCOMPARE(signIn.clock.activeTimerCount(), 0);
    }

    void cancelDuringAStatusRequestIsCancelled() {
        SignIn signIn;
        signIn.answerPolls({"stall"});
        DiscordAuthService auth;

        TaskProbe<Json> login(auth.login("dev-1"));
        // The counter rises when the server receives the poll, so the request is in flight when
        // cancel() aborts it. The abort must not be mistaken for a network failure, which would
        // lead to another poll.
        QTRY_COMPARE(signIn.polls, 1);
        auth.cancel();
        QTRY_VERIFY(login.isDone());
        QCOMPARE(outcomeOf(login), QString("DiscordLoginCancelled"));
    }

    void cancelAfterTheEndChangesNothing() {
        SignIn signIn;
        signIn.answerPolls({"200 " + completeBody});
        DiscordAuthService auth;

        TaskProbe<Json> login(auth.login("dev-1"));
        QTRY_VERIFY(login.isDone());
        // Once the login has its result, cancelling is without effect: the outcome stays "ok" and
        // no poll is added.
        auth.cancel();
        auth.cancel();
        VirtualClock::drainEvents();
        QCOMPARE(outcomeOf(login).left(2), QString("ok"));
        QCOMPARE(signIn.polls, 1);
    }

    void aCancelledServiceSendsNothingMore() {
        SignIn signIn;
        DiscordAuthService auth;
        // A cancel lasts: a login started afterwards on the same service ends as cancelled before
        // its start request is sent.
        auth.cancel();

        TaskProbe<Json> login(auth.login("dev-1"));
        QTRY_VERIFY(login.isDone());
        QCOMPARE(outcomeOf(login), QString("DiscordLoginCancelled"));
        QVERIFY(signIn.service.server.requests().isEmpty());
    }

    void destroyingTheServiceMidWaitEndsTheLogin() {
        SignIn signIn;
        signIn.answerPolls({R"(200 {"status":"pending"})"});
        // Held by pointer so that the service can be destroyed while the probe still holds its
        // login.
        auto auth = std::make_unique<DiscordAuthService>();

        TaskProbe<Json> login(auth->login("dev-1"));
        QTRY_COMPARE(signIn.clock.created, 3);
        // Destruction has to end the waiting login like a cancel, without the clock moving;
        // otherwise the coroutine would go on waiting for a service that is gone.
        auth.reset();
        VirtualClock::drainEvents();
        QCOMPARE(outcomeOf(login), QString("DiscordLoginCancelled"));
    }
};

QTEST_GUILESS_MAIN(DiscordAuthServiceTest)
#include "discord_auth_service_test.moc"
