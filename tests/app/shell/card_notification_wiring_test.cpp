/*
 * Drives a card controller through an online claim and a stay in the game, and checks which
 * notification bodies arrive at a recording service on the session bus. Each test registers the
 * recorder, opens the card, connects the wiring, waits for the card to load and only then sends
 * the app to the background and advances the virtual clock. The bus and card fixture are shared by
 * the tests, as are the AppLifecycle and SocketManager singletons, so init() and cleanup() bracket
 * every test.
 */
#include "notifications/card_notifications.h"
#include "platform/app_lifecycle.h"
#include "services/socket_manager.h"
#include "shell/card_notification_wiring.h"
#include "support/card_session_fixture.h"
#include "support/private_session_bus.h"
#include "support/recording_notifications.h"

#include <QDBusConnection>
#include <QTest>

using namespace std::chrono_literals;

namespace {

constexpr int networkWait = CardSessionFixture::networkWait;

// Keeps the order of arrival, so comparing the whole list also fails on an extra or misplaced
// notification.
QStringList bodies(const RecordingNotifications& notifications) {
    QStringList found;
    for (const RecordingNotifications::Shown& shown : notifications.shown())
        found << shown.body;
    return found;
}

} // namespace

// The card controller's claim and game presence reach the desktop notifications as the app wires
// them: against a scripted card API, the reference service's realtime link and a notification
// service on a session bus of the test's own, in virtual time, with the window in the background.
class CardNotificationWiringTest : public QObject {
    Q_OBJECT

    PrivateSessionBus m_bus;
    // Declared after the bus, so it is constructed later and destroyed earlier.
    CardSessionFixture m_card;

    // Counts back from the virtual clock, not the system time; isoAgo(0) is the fixture's current
    // moment.
    QString isoAgo(qint64 seconds) const {
        return QDateTime::fromMSecsSinceEpoch(m_card.clock.nowMilliseconds() - seconds * 1000,
                                              Qt::UTC)
            .toString(Qt::ISODateWithMs);
    }
    // Counts requests, not handled replies, so it can reach 1 while the claim is still in flight.
    qsizetype claims() const { return m_card.api->requestsTo("/ruvurav/onlinecheck").size(); }

private slots:
    void initTestCase() {
        QVERIFY2(m_bus.isRunning(), qPrintable(m_bus.errorText()));
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QVERIFY2(m_card.startService(), qPrintable(m_card.service->errorText()));
    }

    void init() {
        m_card.setUp();
        m_card.record = claimDueRecord(m_card.clock);
    }

    void cleanup() {
        // Runs even when a test stops at a failed check, so the background state cannot leak into
        // the next test.
        AppLifecycle::instance().setResumed(true);
        m_card.tearDown();
    }

    void aClaimAndAStayInTheGameAreNotified() {
        m_card.api->reply("/ruvurav/onlinecheck",
                          jsonReply({{"code", 200},
                                     {"message", "สะสมแต้มออนไลน์สำเร็จ +6 พ้อย"},
                                     {"data", {{"pointsAdded", 6}, {"totalPoints", 12506}}}}));
        RecordingNotifications notifications;
        QVERIFY(notifications.isRegistered());
        auto screen = m_card.openCard(QString::fromUtf8("สมชาย"));
        CardNotifications cardNotifications;
        CardNotificationWiring::connect(*screen, cardNotifications);
        QVERIFY(m_card.waitForCard(*screen));
        AppLifecycle::instance().setResumed(false);

        m_card.clock.advance(1s);
        QTRY_COMPARE_WITH_TIMEOUT(claims(), 1, networkWait);
        // The text combines both reply fields: pointsAdded 6 gives "+6" and totalPoints 12506 is
        // grouped as "12,506".
        QTRY_COMPARE_WITH_TIMEOUT(bodies(notifications),
                                  QStringList{QString::fromUtf8("+6 พ้อย (รวม 12,506 พ้อย)")},
                                  networkWait);

        // Into the game, reported twice: one notification for the stay.
        m_card.record["IsOnline"] = true;
        // The record already says online before the first event goes out, so a reload that follows
        // it reads the new state.
        for (int i = 0; i < 2; ++i)
            SocketManager::instance().inGameLoginStream().publish(
                {{"eosId", m_card.eosId.toStdString()}});
        QTRY_VERIFY_WITH_TIMEOUT(screen->playerData()->isOnline, networkWait);
        // Two in total: the claim's at index 0 and a single one for the stay at index 1.
        QTRY_COMPARE_WITH_TIMEOUT(notifications.shown().size(), 2, networkWait);
        QCOMPARE(notifications.shown()[1].body, CardNotifications::countingPausedText());

        m_card.record["IsOnline"] = false;
        m_card.record["SessionStartTime"] = isoAgo(0).toStdString();
        SocketManager::instance().gameLogoutStream().publish(
            {{"eosId", m_card.eosId.toStdString()}});
        QTRY_COMPARE_WITH_TIMEOUT(notifications.shown().size(), 3, networkWait);
        QCOMPARE(notifications.shown()[2].body, CardNotifications::countingResumedText());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->playerData()->isOnline, networkWait);
        // The polling checks stop as soon as they match, so this real-time wait gives a late
        // duplicate a chance to show up.
        QTest::qWait(100);
        QCOMPARE(notifications.shown().size(), 3);
    }

    // Unlike the test above, this one scripts no claim reply of its own; the card still reports
    // success, but without a points figure.
    void aClaimWhoseReplyNamesNoPointsIsNotNotified() {
        RecordingNotifications notifications;
        QVERIFY(notifications.isRegistered());
        auto screen = m_card.openCard(QString::fromUtf8("สมชาย"));
        CardNotifications cardNotifications;
        CardNotificationWiring::connect(*screen, cardNotifications);
        QVERIFY(m_card.waitForCard(*screen));
        AppLifecycle::instance().setResumed(false);

        m_card.clock.advance(1s);
        QTRY_COMPARE_WITH_TIMEOUT(claims(), 1, networkWait);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isClaimInFlight(), networkWait);
        QTRY_COMPARE_WITH_TIMEOUT(screen->messages()->text(),
                                  QString::fromUtf8("🎉 สะสมแต้มออนไลน์สำเร็จ! คะแนนของคุณถูกเพิ่มแล้ว"),
                                  networkWait);
        // An absence cannot be polled for, so the test waits a fixed real time once the claim has
        // visibly finished.
        QTest::qWait(200);
        QVERIFY(notifications.shown().isEmpty());
    }
};

QTEST_MAIN(CardNotificationWiringTest)
#include "card_notification_wiring_test.moc"
