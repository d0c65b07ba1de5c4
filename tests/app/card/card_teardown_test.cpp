#include "services/socket_manager.h"
#include "support/card_session_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

constexpr int networkWait = CardSessionFixture::networkWait;

} // namespace

// The card screen's end while one of its requests hangs on the service: the request is aborted
// (the service sees its connection close) and nothing of the screen runs after its end.
class CardTeardownTest : public QObject {
    Q_OBJECT

    CardSessionFixture m_card;

private slots:
    void initTestCase() {
        QVERIFY2(m_card.startService(), qPrintable(m_card.service->errorText()));
    }
    void init() {
        m_card.setUp();
        m_card.record = {{"TimedPermissions", Json::array()}, {"IsOnline", false}};
    }
    void cleanup() { m_card.tearDown(); }

    void theScreensEndAbortsItsHangingRequest_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("a heartbeat") << "/ruvurav/checkeosid";
        QTest::newRow("the online users") << "/ruvurav/active-sessions";
        QTest::newRow("the release of the session") << "/ruvurav/updateeosid";
    }
    void theScreensEndAbortsItsHangingRequest() {
        QFETCH(QString, path);
        auto screen = m_card.openCard(QStringLiteral("สมชาย"));
        QVERIFY(m_card.waitForCard(*screen));

        ScriptedHttpServer::Reply hold;
        hold.stall = true;
        m_card.api->reply(path, hold);
        const qsizetype before = m_card.api->requestsTo(path).size();
        if (path.endsWith("checkeosid"))
            m_card.clock.advance(10s);
        else if (path.endsWith("active-sessions"))
            screen->selectTab(1);
        else
            screen->endOnlineSession();
        QTRY_COMPARE_WITH_TIMEOUT(m_card.api->requestsTo(path).size(), before + 1, networkWait);
        VirtualClock::drainEvents();

        QSignalSpy closed(m_card.api.get(), &ScriptedHttpServer::connectionClosed);
        screen.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!closed.isEmpty(), networkWait);
        VirtualClock::drainEvents();
        // Nothing is left to answer, and time moving on reaches nothing of the screen.
        QCOMPARE(m_card.api->answerStalled(path, jsonReply(cardReply(m_card.record))), 0);
        m_card.clock.advance(30s);
        VirtualClock::drainEvents();
    }
};

QTEST_MAIN(CardTeardownTest)
#include "card_teardown_test.moc"
