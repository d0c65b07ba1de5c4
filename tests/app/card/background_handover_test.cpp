#include "card_session_fixture.h"
#include "json_line_socket.h"
#include "session_channel_client.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>

namespace {

// A background runner that answers "stop" and ends when told to stop the service, noting what
// it was told and whether the card had checked anything by then.
class StandInRunner : public QObject {
public:
    explicit StandInRunner(ScriptedHttpServer& api)
        : _api(api) {
        QLocalServer::removeServer(SessionChannelClient::serverName());
        _server.setSocketOptions(QLocalServer::UserAccessOption);
        listening = _server.listen(SessionChannelClient::serverName());
        connect(&_server, &QLocalServer::newConnection, this, [this] {
            auto* side = new JsonLineSocket(_server.nextPendingConnection(), this);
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
                checksWhenStopped = int(_api.requestsTo("/ruvurav/checkeosid").size());
            side->close();
            _server.close();
        }
    }

    bool listening = false;
    QStringList told;
    // How many checks the card had sent when the service was first told to stop.
    int checksWhenStopped = -1;

private:
    ScriptedHttpServer& _api;
    QLocalServer _server;
};

} // namespace

// The window app and a background session of the same device: going online in the window ends
// the background session first.
class BackgroundHandoverTest : public QObject {
    Q_OBJECT

    CardSessionFixture _card;

    void waitForCard(MyCardScreen& screen) { QVERIFY(_card.waitForCard(screen)); }

private slots:
    void initTestCase() { QVERIFY2(_card.startService(), qPrintable(_card.service->errorText())); }
    void init() {
        _card.setUp();
        _card.record = {{"TimedPermissions", Json::array()}, {"IsOnline", false}};
    }
    void cleanup() { _card.tearDown(); }

    void goingOnlineStopsTheBackgroundSessionFirst() {
        StandInRunner runner(*_card.api);
        QVERIFY(runner.listening);

        auto screen = _card.openCard(QStringLiteral("สมชาย"));
        WAIT_FOR_CARD(*screen);

        // Each start of the card (the realtime link's connection starts one too) may ask; the
        // first asks for the stop before the end of the service, and no check comes before.
        QCOMPARE(runner.told.first(), QStringLiteral("stop"));
        QVERIFY(runner.told.contains(QStringLiteral("stopService")));
        QCOMPARE(runner.checksWhenStopped, 0);
        QVERIFY(!_card.api->requestsTo("/ruvurav/checkeosid").isEmpty());
    }

    void withoutABackgroundSessionTheCardGoesOnlineAsEver() {
        QLocalServer::removeServer(SessionChannelClient::serverName());
        auto screen = _card.openCard(QStringLiteral("สมชาย"));
        WAIT_FOR_CARD(*screen);
        QVERIFY(!_card.api->requestsTo("/ruvurav/checkeosid").isEmpty());
    }
};

QTEST_MAIN(BackgroundHandoverTest)
#include "background_handover_test.moc"
