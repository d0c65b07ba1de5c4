#include "app_version_badge_state.h"
#include "eos_id_status_text.h"
#include "virtual_clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
QCoro::Task<QString> releaseVersion() {
    co_return QStringLiteral("3.1.1.0");
}
QCoro::Task<QString> noVersion() {
    co_return QString();
}
} // namespace

class AppVersionBadgeStateTest : public QObject {
    Q_OBJECT

private slots:
    void theVersionShowsThenFadesInAfter150Milliseconds() {
        VirtualClock clock;
        AppVersionBadgeState badge(releaseVersion);
        VirtualClock::drainEvents();
        QVERIFY(badge.isShown());
        QCOMPARE(badge.label(), QString("v3.1.1.0"));
        QCOMPARE(badge.opacity(), 0.0);
        clock.advance(149ms);
        QCOMPARE(badge.opacity(), 0.0);
        clock.advance(1ms);
        QCOMPARE(badge.opacity(), 1.0);
    }

    void withoutAVersionTheBadgeStaysAway() {
        VirtualClock clock;
        AppVersionBadgeState badge(noVersion);
        clock.advance(1000ms);
        QVERIFY(!badge.isShown());
    }

    void theStatusPanelOffersStopOnlyForAStartedSession_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("stop");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("400") << 400 << false;
        QTest::newRow("403") << 403 << false;
    }
    void theStatusPanelOffersStopOnlyForAStartedSession() {
        QFETCH(int, code);
        QTEST(EosIdStatusText::offersStop(code), "stop");
        QCOMPARE(EosIdStatusText::heading("0002abc"), QString("EosID : 0002abc"));
    }
};

QTEST_GUILESS_MAIN(AppVersionBadgeStateTest)
#include "app_version_badge_state_test.moc"
