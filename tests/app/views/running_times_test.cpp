#include "support/card_session_fixture.h"
#include "support/clocked_card_service.h"
#include "views/card/session_clock.h"
#include "views/tabs/online_users_model.h"
#include "views/tabs/permission_tile_state.h"
#include "views/tabs/ranks_tab_state.h"

#include <QTest>

using namespace std::chrono_literals;

// The card's running times measure spans from moments the service wrote (the session's start,
// the rank's expiry, an online member's start), so they read the same whatever the device's
// clock says: the session timer, the next claim's countdown, the rank tiles and the online
// users' times, from the real card controller against a card API that keeps the session by its
// own clock and dates its replies by it, in virtual time.
class RunningTimesTest : public QObject {
    Q_OBJECT

    CardSessionFixture m_card;
    std::unique_ptr<ClockedCardService> m_service;

private slots:
    void initTestCase() {
        QVERIFY2(m_card.startService(), qPrintable(m_card.service->errorText()));
    }

    void init() {
        m_card.setUp();
        m_service = std::make_unique<ClockedCardService>(*m_card.api, m_card.clock);
    }

    void cleanup() {
        // The device's clock is right again for the next test.
        m_card.clock.setWallMicroseconds(m_service->nowMilliseconds() * 1000);
        m_service.reset();
        m_card.tearDown();
    }

    void readOnTheServicesClock_data() {
        QTest::addColumn<int>("offsetMinutes");
        QTest::newRow("device clock 2 h fast") << 120;
        QTest::newRow("device clock 2 h slow") << -120;
        QTest::newRow("device clock 10 min fast") << 10;
        QTest::newRow("device clock 10 min slow") << -10;
        QTest::newRow("device clock right") << 0;
    }
    void readOnTheServicesClock() {
        QFETCH(int, offsetMinutes);
        m_service->putDeviceClockOff(std::chrono::minutes(offsetMinutes));
        auto screen = m_card.openCard(QStringLiteral("สมชาย"));
        QVERIFY(m_card.waitForCard(*screen));
        SessionClock session;
        session.setScreen(screen.get());
        RanksTabState ranks;
        ranks.setScreen(screen.get());
        OnlineUsersModel users;
        users.setScreen(screen.get());
        screen->selectTab(1);
        QTRY_COMPARE_WITH_TIMEOUT(users.rowCount(), 1, CardSessionFixture::networkWait);

        // Two minutes and five seconds into the session, with the heartbeats' replies between.
        for (int second = 0; second < 125; ++second) {
            m_card.clock.advance(1s);
            QTRY_VERIFY_WITH_TIMEOUT(!screen->isCheckInFlight(), CardSessionFixture::networkWait);
        }
        // A reply's Date trails the service by less than a second, never leads it.
        const QString timer = session.sessionText();
        QVERIFY2(timer == u"00:02:04" || timer == u"00:02:05", qPrintable(timer));
        const QString nextClaim = session.nextClaimText();
        QVERIFY2(nextClaim == QString::fromUtf8("รับพ้อยครั้งถัดไปใน 27:45") ||
                     nextClaim == QString::fromUtf8("รับพ้อยครั้งถัดไปใน 27:46"),
                 qPrintable(nextClaim));
        const QString elapsed =
            users.data(users.index(0), OnlineUsersModel::ElapsedRole).toString();
        QVERIFY2(elapsed == u"00:02:04" || elapsed == u"00:02:05", qPrintable(elapsed));
        // The rank lasts 12 hours from the service's start, to the whole second.
        QCOMPARE(ranks.tiles().size(), 1);
        const QString left = qobject_cast<PermissionTileState*>(ranks.tiles()[0])->statusLine();
        QVERIFY2(left.startsWith(QString::fromUtf8("เหลือ 11:57:5")), qPrintable(left));
        QCOMPARE(m_service->refused(), 0);
    }
};

QTEST_GUILESS_MAIN(RunningTimesTest)
#include "running_times_test.moc"
