#include "background/json_line_socket.h"
#include "background/session_channel_client.h"
#include "support/card_session_fixture.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>

namespace {

// A background runner that answers "stop" and ends when told to stop the service, noting what
// it was told and whether the card had checked anything by then.
class StandInRunner : public QObject {
public:
    explicit StandInRunner(ScriptedHttpServer& api)
        : m_api(api) {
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
        if (message.value("command", std::string()) == "stop") {
            told.append(QStringLiteral("stop"));
            side->send(Json{{"requestId", message["requestId"]}, {"ok", true}});
        } else if (message.value("runnerCommand", std::string()) == "stopService") {
            told.append(QStringLiteral("stopService"));
            if (checksWhenStopped < 0)
                checksWhenStopped = int(m_api.requestsTo("/ruvurav/checkeosid").size());
            side->close();
            m_server.close();
        }
    }

    bool listening = false;
    QStringList told;
    // How many checks the card had sent when the service was first told to stop.
    int checksWhenStopped = -1;

private:
    ScriptedHttpServer& m_api;
    QLocalServer m_server;
};

} // namespace

// The window app and a background session of the same device: going online in the window ends
// the background session first.
class BackgroundHandoverTest : public QObject {
    Q_OBJECT

    CardSessionFixture m_card;

    void waitForCard(MyCardScreen& screen) { QVERIFY(m_card.waitForCard(screen)); }

private slots:
    void initTestCase() {
        QVERIFY2(m_card.startService(), qPrintable(m_card.service->errorText()));
    }
    void init() {
        m_card.setUp();
        m_card.record = {{"TimedPermissions", Json::array()}, {"IsOnline", false}};
    }
    void cleanup() { m_card.tearDown(); }

    void goingOnlineStopsTheBackgroundSessionFirst() {
        StandInRunner runner(*m_card.api);
        QVERIFY(runner.listening);

        auto screen = m_card.openCard(QStringLiteral("สมชาย"));
        WAIT_FOR_CARD(*screen);

        // Each start of the card (the realtime link's connection starts one too) may ask; the
        // first asks for the stop before the end of the service, and no check comes before.
        QCOMPARE(runner.told.first(), QStringLiteral("stop"));
        QVERIFY(runner.told.contains(QStringLiteral("stopService")));
        QCOMPARE(runner.checksWhenStopped, 0);
        QVERIFY(!m_card.api->requestsTo("/ruvurav/checkeosid").isEmpty());
    }

    void withoutABackgroundSessionTheCardGoesOnlineAsEver() {
        QLocalServer::removeServer(SessionChannelClient::serverName());
        auto screen = m_card.openCard(QStringLiteral("สมชาย"));
        WAIT_FOR_CARD(*screen);
        QVERIFY(!m_card.api->requestsTo("/ruvurav/checkeosid").isEmpty());
    }
};

QTEST_MAIN(BackgroundHandoverTest)
#include "background_handover_test.moc"
