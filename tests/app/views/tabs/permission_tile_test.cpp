/*
 * Checks what a permission tile says and looks like for ranks that are permanent, running out or
 * expired, and when it spends a timer on the countdown. A TimedPermission goes either into
 * PermissionTileDisplay with an explicit time, or into a PermissionTileState that reads a
 * VirtualClock. Each test of the state creates its clock before the tile, so the tile starts on
 * virtual time and is gone before the clock is. Advancing the clock then drives the countdown, and
 * signal spies and the clock's timer counts show how much work it caused.
 */
#include "platform/window_exposure.h"
#include "support/virtual_clock.h"
#include "views/tabs/permission_tile_display.h"
#include "views/tabs/permission_tile_state.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <limits>

using namespace std::chrono_literals;

namespace {

// Has to equal the time a default VirtualClock starts at: timed(2) means two seconds left only
// while the two agree.
constexpr qint64 start = 1'797'940'800; // seconds; the virtual clock's start

// The remaining time is counted from the clock's start, so it holds for a tile created before the
// clock is advanced.
TimedPermission timed(qint64 remainingSeconds, const char* name = "VIP") {
    return TimedPermission(name, start + remainingSeconds, "15/01/2027 10:00", false, false);
}

// The expiry lies ten seconds in the past, so a tile that ignored the permanent flag would show
// this rank as expired.
TimedPermission permanent(const char* name) {
    return TimedPermission(name, start - 10, "", false, true);
}

} // namespace

class PermissionTileTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheCaseOfItsRank_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isPermanent");
        QTest::addColumn<qint64>("remainingMicroseconds");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("color");

        const QString amber = "#B45309", blue = "#0369A1", red = "#DC2626";
        const QString note = "หมดอายุ: 15/01/2027 10:00";
        const qint64 s = 1'000'000;
        // A permanent rank whose expiry passed a second ago still reads as permanent, with an
        // empty note: permanence is decided before the expiry.
        QTest::newRow("permanent VIP") << "VIP" << true << -s << "ถาวร"
                                       << ""
                                       << "star" << amber;
        QTest::newRow("vip in lower case inside the name") << "super_vip_th" << true << s << "ถาวร"
                                                           << ""
                                                           << "star" << amber;
        QTest::newRow("permanent without VIP") << "DIREZE" << true << s << "ถาวร"
                                               << ""
                                               << "verified_user" << blue;
        QTest::newRow("25 hours") << "VIP" << false << 25 * 3600 * s << "เหลือ 1 วัน 1 ชม." << note
                                  << "timer" << amber;
        // The format changes at exactly 86400 seconds, which still counts as one day and zero
        // hours. One microsecond less is rounded down to 23:59:59.
        QTest::newRow("exactly a day")
            << "VIP" << false << 86400 * s << "เหลือ 1 วัน 0 ชม." << note << "timer" << amber;
        QTest::newRow("just under a day")
            << "VIP" << false << 86400 * s - 1 << "เหลือ 23:59:59" << note << "timer" << amber;
        QTest::newRow("59:59") << "VIP" << false << 3599 * s << "เหลือ 0:59:59" << note << "timer"
                               << amber;
        QTest::newRow("hours without a leading zero")
            << "VIP" << false << 3909 * s << "เหลือ 1:05:09" << note << "timer" << amber;
        // These three rows pin the edge of expiry. Zero and half a second left both read 0:00:00,
        // while half a second past is already expired. Cutting the time to whole seconds first
        // would turn -0.5 into 0 and miss that.
        QTest::newRow("zero is not expired")
            << "VIP" << false << qint64(0) << "เหลือ 0:00:00" << note << "timer" << amber;
        QTest::newRow("half a second left")
            << "VIP" << false << s / 2 << "เหลือ 0:00:00" << note << "timer" << amber;
        QTest::newRow("half a second ago") << "VIP" << false << -s / 2 << "หมดอายุแล้ว"
                                           << "หมดอายุเมื่อ 15/01/2027 10:00"
                                           << "cancel" << red;
        QTest::newRow("one second ago") << "VIP" << false << -s << "หมดอายุแล้ว"
                                        << "หมดอายุเมื่อ 15/01/2027 10:00"
                                        << "cancel" << red;
    }
    void showsTheCaseOfItsRank() {
        QFETCH(QString, name);
        QFETCH(bool, isPermanent);
        QFETCH(qint64, remainingMicroseconds);
        QFETCH(QString, status);
        QFETCH(QString, note);
        QFETCH(QString, icon);
        QFETCH(QString, color);
        // The clock sits between whole seconds, so a remaining time is measured to the
        // microsecond rather than in whole seconds.
        const qint64 expiresAt = start + 100;
        // Works back from the wanted remainder: for half a second left the clock stands 500,000
        // microseconds before the expiry, and for a negative remainder it stands after it.
        VirtualClock clock(expiresAt * 1'000'000 - remainingMicroseconds);
        const PermissionTileState tile(
            TimedPermission(name, expiresAt, "15/01/2027 10:00", false, isPermanent), 1);
        QCOMPARE(tile.statusLine(), status);
        QCOMPARE(tile.noteLine(), note);
        QCOMPARE(tile.icon(), icon);
        QCOMPARE(tile.color(), color);
    }

    void anExpiryBeyondTheCountIsAsFarAsItCanBe_data() {
        QTest::addColumn<qint64>("expiresAt");
        QTest::addColumn<qint64>("nowMicroseconds");
        QTest::addColumn<QString>("status");
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        constexpr qint64 least = std::numeric_limits<qint64>::min();
        // The largest qint64 taken as microseconds is 9,223,372,036,854 whole seconds, which is
        // 106,751,991 days and 4 hours. Longer remainders are held at this value.
        const QString farthest = "เหลือ 106751991 วัน 4 ชม.";
        // In microseconds this expiry is about 1.78e19, above the qint64 limit of about 9.22e18. A
        // wrapped product would be negative and make the rank look expired.
        QTest::newRow("year 564 thousand")
            << qint64(17'751'775'000'000) << start * 1'000'000 << farthest;
        QTest::newRow("latest expiry") << most << start * 1'000'000 << farthest;
        // Here the subtraction is what overflows: zero minus the least qint64 is one more than the
        // greatest.
        QTest::newRow("now at the start of the count") << qint64(0) << least << farthest;
        QTest::newRow("earliest expiry") << least << start * 1'000'000 << "หมดอายุแล้ว";
        QTest::newRow("now at the end of the count") << start << most << "หมดอายุแล้ว";
    }
    void anExpiryBeyondTheCountIsAsFarAsItCanBe() {
        QFETCH(qint64, expiresAt);
        QFETCH(qint64, nowMicroseconds);
        QFETCH(QString, status);
        const TimedPermission rank("VIP", expiresAt, "x", false, false);
        QCOMPARE(PermissionTileDisplay::of(rank, nowMicroseconds).statusLine, status);
    }

    void theServiceFlagDoesNotDecideExpiry() {
        VirtualClock clock;
        // The fourth argument is true although a minute is left, and the line still counts down,
        // so expiry follows from the time alone.
        const PermissionTileState tile(TimedPermission("VIP", start + 60, "x", true, false), 3);
        QCOMPARE(tile.statusLine(), QString("เหลือ 0:01:00"));
        QCOMPARE(tile.number(), 3);
    }

    void countsDownEverySecond() {
        VirtualClock clock;
        PermissionTileState tile(timed(2), 1);
        QSignalSpy changes(&tile, &PermissionTileState::statusLineChanged);
        QVERIFY(tile.isCountingDown());
        clock.advance(1s);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(tile.statusLine(), QString("เหลือ 0:00:01"));
        // Two more seconds bring two more changes: 0:00:00 at the expiry itself, then the expired
        // line a second later.
        clock.advance(2s);
        QCOMPARE(changes.count(), 3);
        QCOMPARE(tile.statusLine(), QString("หมดอายุแล้ว"));
        QCOMPARE(tile.color(), QString("#DC2626"));
        // Once expired nothing changes any more, so nothing is redrawn.
        clock.advance(5s);
        QCOMPARE(changes.count(), 3);
    }

    void restsWhileTheWindowIsOutOfSightAndShowsThePresentWhenBack() {
        VirtualClock clock;
        // The exposure outlives the test, so it is restored even when a failed check returns
        // early. Being declared before the tile, the guard runs after the tile is destroyed.
        const auto show = qScopeGuard([] { WindowExposure::instance().setExposed(true); });
        PermissionTileState tile(timed(100), 1);
        QSignalSpy changes(&tile, &PermissionTileState::statusLineChanged);
        WindowExposure::instance().setExposed(false);
        QCOMPARE(clock.activeTimerCount(), 0);
        clock.advance(30s);
        QCOMPARE(changes.count(), 0);
        // Hidden, the tile holds no timer but still counts as counting down, which is what lets it
        // resume.
        QVERIFY(tile.isCountingDown());

        WindowExposure::instance().setExposed(true);
        // The line is right at once, before any timer fires: 100 - 30 = 70 seconds.
        QCOMPARE(tile.statusLine(), QString("เหลือ 0:01:10"));
        QCOMPARE(clock.activeTimerCount(), 1);
        clock.advance(1s);
        QCOMPARE(tile.statusLine(), QString("เหลือ 0:01:09"));
    }

    void aRankCountingDaysWakesTheCardOnlyWhenItsLineChanges() {
        VirtualClock clock;
        // The 30 seconds beyond the full hour keep the line at 3 hours up to and including second
        // 30. Second 31 leaves 2 days 2:59:59, so one firing is enough for the whole stretch.
        PermissionTileState tile(timed(2 * 86400 + 3 * 3600 + 30), 1);
        QCOMPARE(tile.statusLine(), QString("เหลือ 2 วัน 3 ชม."));
        const quint64 firings = clock.firings();
        clock.advance(30s);
        QCOMPARE(clock.firings(), firings);
        clock.advance(1s);
        QCOMPARE(clock.firings(), firings + 1);
        QCOMPARE(tile.statusLine(), QString("เหลือ 2 วัน 2 ชม."));
    }

    void aNewConfigurationAnnouncesOnlyWhatItChanges() {
        VirtualClock clock;
        PermissionTileState tile(timed(100), 1);
        QSignalSpy names(&tile, &PermissionTileState::nameChanged);
        QSignalSpy statuses(&tile, &PermissionTileState::statusLineChanged);
        QSignalSpy icons(&tile, &PermissionTileState::iconChanged);
        tile.setPermission(timed(100, "Alpha"));
        QCOMPARE(names.count(), 1);
        QCOMPARE(statuses.count(), 0);
        // The name stays the same, so only the status and the icon, from timer to verified_user,
        // are announced.
        tile.setPermission(permanent("Alpha"));
        QCOMPARE(names.count(), 1);
        QCOMPARE(statuses.count(), 1);
        QCOMPARE(icons.count(), 1);
    }

    void aPermanentRankNeverStartsATimer() {
        VirtualClock clock;
        PermissionTileState tile(permanent("VIP"), 1);
        QVERIFY(!tile.isCountingDown());
        QCOMPARE(clock.activeTimerCount(), 0);
        // Whether a tile counts down is settled when it is created. A timed rank set later shows
        // its 100 seconds as 0:01:40, but no timer starts.
        tile.setPermission(timed(100));
        QCOMPARE(tile.statusLine(), QString("เหลือ 0:01:40"));
        QCOMPARE(clock.activeTimerCount(), 0);
    }

    void aLaterPermanentRankKeepsTheTimer() {
        VirtualClock clock;
        PermissionTileState tile(timed(100), 1);
        tile.setPermission(permanent("Alpha"));
        QVERIFY(tile.isCountingDown());
        QCOMPARE(tile.statusLine(), QString("ถาวร"));
        QCOMPARE(tile.icon(), QString("verified_user"));
    }

    void disposalCancelsTheTimer() {
        VirtualClock clock;
        auto tile = std::make_unique<PermissionTileState>(timed(100), 1);
        QCOMPARE(clock.activeTimerCount(), 1);
        tile.reset();
        QCOMPARE(clock.activeTimerCount(), 0);
        // Runs past the next tick, where a timer left behind would call into the destroyed tile.
        clock.advance(2s);
    }
};

QTEST_GUILESS_MAIN(PermissionTileTest)
#include "permission_tile_test.moc"
