/*
 * Checks when the version badge appears and fades in, and what the sign-in status panel offers for
 * a result code. The badge gets its version from a coroutine passed to its constructor, then waits
 * on a clock the tests move by hand, so the 150 ms delay is checked to the millisecond without
 * real waiting.
 */
#include "platform/completion.h"
#include "support/virtual_clock.h"
#include "views/sign_in/eos_id_status_text.h"
#include "views/update/app_version_badge_state.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {
QCoro::Task<QString> releaseVersion() {
    co_return QStringLiteral("3.1.1.0");
}
QCoro::Task<QString> noVersion() {
    co_return QString();
}
// The pointer is taken by value so that the coroutine itself keeps the completion alive while it
// is suspended.
QCoro::Task<QString> releaseVersionOnce(std::shared_ptr<Completion> read) {
    co_await read->wait();
    co_return QStringLiteral("3.1.1.0");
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
        // One millisecond short of the delay nothing has changed; the next one takes the opacity
        // straight from 0 to 1.
        clock.advance(149ms);
        QCOMPARE(badge.opacity(), 0.0);
        clock.advance(1ms);
        QCOMPARE(badge.opacity(), 1.0);
    }

    void theVersionAndTheFadeAreAnnouncedApart() {
        VirtualClock clock;
        // Holding the version back leaves time to attach both spies before it arrives.
        const auto read = Completion::create();
        AppVersionBadgeState badge([read] { return releaseVersionOnce(read); });
        QSignalSpy versions(&badge, &AppVersionBadgeState::versionChanged);
        QSignalSpy fades(&badge, &AppVersionBadgeState::opacityChanged);
        read->complete();
        VirtualClock::drainEvents();
        QCOMPARE(versions.count(), 1);
        QCOMPARE(fades.count(), 0);
        clock.advance(150ms);
        QCOMPARE(versions.count(), 1);
        QCOMPARE(fades.count(), 1);
    }

    void withoutAVersionTheBadgeStaysAway() {
        VirtualClock clock;
        AppVersionBadgeState badge(noVersion);
        // Far longer than the 150 ms delay, so a badge that was merely late would show by now.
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
        // QTEST compares with the "stop" column of the current row, so that column needs no
        // QFETCH.
        QTEST(EosIdStatusText::offersStop(code), "stop");
        QCOMPARE(EosIdStatusText::heading("0002abc"), QString("EosID : 0002abc"));
    }
};

QTEST_GUILESS_MAIN(AppVersionBadgeStateTest)
#include "app_version_badge_state_test.moc"
