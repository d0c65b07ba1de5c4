#include "background/background_session_handover.h"
#include "background/json_line_socket.h"
#include "background/runner_presence.h"
#include "background/session_channel_client.h"
#include "support/card_session_fixture.h"
#include "support/own_runtime_folder.h"
#include "support/stuck_runner.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A background runner that answers the window's command and then ends, as it also ends when
// told to stop the service, noting what it was told and whether the card had checked anything
// by then. Held, it keeps the answer until released.
class StandInRunner : public QObject {
public:
    explicit StandInRunner(ScriptedHttpServer& api, bool held = false)
        : m_api(api)
        , m_held(held) {
        QLocalServer::removeServer(SessionChannelClient::serverName());
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        listening = m_server.listen(SessionChannelClient::serverName());
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            auto* side = new JsonLineSocket(m_server.nextPendingConnection(), this);
            connect(side, &JsonLineSocket::received, this,
                    [this, side](const Json& message) { onMessage(side, message); });
        });
    }

    void onMessage(JsonLineSocket* side, const Json& message) {
        if (message.contains("command")) {
            told.append(QString::fromStdString(message.value("command", std::string())));
            handedOverFor = QString::fromStdString(message.value("eosId", std::string()));
            m_answer = [this, side, id = message["requestId"]] {
                side->send(Json{{"requestId", id}, {"ok", true}});
                end(side);
            };
            if (!m_held)
                release();
        } else if (message.value("runnerCommand", std::string()) == "stopService") {
            told.append(QStringLiteral("stopService"));
            end(side);
        }
    }

    // Answers the command it holds.
    void release() {
        if (m_answer)
            m_answer();
        m_answer = nullptr;
    }

    bool listening = false;
    QStringList told;
    QString handedOverFor;
    // How many checks the card had sent when the runner ended.
    int checksWhenEnded = -1;

private:
    void end(JsonLineSocket* side) {
        if (checksWhenEnded < 0)
            checksWhenEnded = int(m_api.requestsTo("/ruvurav/checkeosid").size());
        side->close();
        m_server.close();
    }

    ScriptedHttpServer& m_api;
    const bool m_held;
    std::function<void()> m_answer;
    QLocalServer m_server;
};

} // namespace

// The window app and a background session of the same device: going online in the window takes
// over the background session first, and never goes online beside one that it could not end.
class BackgroundHandoverTest : public QObject {
    Q_OBJECT

    CardSessionFixture m_card;
    // The runner's channel and lock live in the user's runtime folder; this one is the test's.
    OwnRuntimeFolder m_runtime;

    void waitForCard(MyCardScreen& screen) { QVERIFY(m_card.waitForCard(screen)); }

    QList<ScriptedHttpServer::Request> checks() const {
        return m_card.api->requestsTo("/ruvurav/checkeosid");
    }

private slots:
    void initTestCase() {
        QVERIFY(m_runtime.isValid());
        QVERIFY2(m_card.startService(), qPrintable(m_card.service->errorText()));
    }
    void init() {
        m_card.setUp();
        m_card.record = {{"TimedPermissions", Json::array()}, {"IsOnline", false}};
    }
    void cleanup() { m_card.tearDown(); }

    void goingOnlineTakesOverTheBackgroundSessionFirst() {
        StandInRunner runner(*m_card.api);
        QVERIFY(runner.listening);

        auto screen = m_card.openCard(QStringLiteral("สมชาย"));
        WAIT_FOR_CARD(*screen);

        // Each start of the card (the realtime link's connection starts one too) may ask; the
        // first asks for the member's session before any check, and nothing releases it.
        QCOMPARE(runner.told.first(), QStringLiteral("handOver"));
        QCOMPARE(runner.handedOverFor, m_card.eosId);
        QCOMPARE(runner.checksWhenEnded, 0);
        QVERIFY(!checks().isEmpty());
        QVERIFY(m_card.api->requestsTo("/ruvurav/updateeosid").isEmpty());
    }

    void withoutABackgroundSessionTheCardGoesOnlineAsEver() {
        QLocalServer::removeServer(SessionChannelClient::serverName());
        auto screen = m_card.openCard(QStringLiteral("สมชาย"));
        WAIT_FOR_CARD(*screen);
        QVERIFY(!checks().isEmpty());
    }

    void stoppingDuringTheHandoverStartsNothing() {
        StandInRunner runner(*m_card.api, true);
        QVERIFY(runner.listening);
        auto screen = m_card.openCard(QStringLiteral("สมชาย"));
        QTRY_VERIFY_WITH_TIMEOUT(runner.told.contains(QStringLiteral("handOver")),
                                 CardSessionFixture::networkWait);

        // The stop button while the card waits for the background session to end.
        screen->endOnlineSession();
        QVERIFY(screen->isBusy());
        runner.release();

        QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), CardSessionFixture::networkWait);
        QCOMPARE(screen->view(), MyCardScreen::View::SignedOut);
        QCOMPARE(m_card.api->requestsTo("/ruvurav/updateeosid").size(), 1);
        m_card.clock.advance(20s);
        QVERIFY(checks().isEmpty());
    }

    void aRunnerThatCannotBeStoppedKeepsTheCardOff_data() {
        QTest::addColumn<bool>("listens");
        QTest::newRow("its channel is gone") << false;
        QTest::newRow("its channel never answers") << true;
    }
    void aRunnerThatCannotBeStoppedKeepsTheCardOff() {
        QFETCH(bool, listens);
        StuckRunner runner({m_runtime.path(), RunnerPresence::programName,
                            RunnerPresence::lockFilePath(), SessionChannelClient::serverName()},
                           listens);
        QVERIFY(runner.pid() != 0);
        QCOMPARE(RunnerPresence::runningPid(), runner.pid());

        auto screen = m_card.openCard(QStringLiteral("สมชาย"));
        // The stop's wait for an answer, the wait for the runner's end, and heartbeats' worth
        // of time after.
        for (int second = 0; second < 100; ++second) {
            m_card.clock.advance(1s);
            QTest::qWait(5);
        }

        QCOMPARE(screen->view(), MyCardScreen::View::SignedOut);
        QCOMPARE(screen->message(), BackgroundSessionHandover::unstoppableText);
        QVERIFY(!screen->isCheckInFlight());
        QVERIFY(checks().isEmpty());
        QCOMPARE(RunnerPresence::runningPid(), runner.pid());
    }
};

QTEST_MAIN(BackgroundHandoverTest)
#include "background_handover_test.moc"
