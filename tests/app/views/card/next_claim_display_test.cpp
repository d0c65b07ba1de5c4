/*
 * Checks the line that tells a member how long it is until the next claim. Each test builds a
 * PlayerData from a session start and a last claim, hands it to a ClaimSchedule, and reads the
 * text NextClaimDisplay makes of both at a chosen moment. No real clock is read: the moment is
 * passed in everywhere, so the results are exact. The expected times rest on a round of 1790
 * seconds, 29:50, counted from the later of the two clocks.
 */
#include "card/claim_schedule.h"
#include "views/card/next_claim_display.h"

#include <QTest>

namespace {

constexpr qint64 second = 1000;
// 2026-12-22 12:00:00 UTC.
constexpr qint64 noon = 1'797'940'800'000;

// The milliseconds must survive the trip through text. Without them the start 1789.999 seconds
// before noon would be cut to 1790 seconds before it, and that row would read 00:00 instead of
// 00:01.
QString isoAt(qint64 milliseconds) {
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC).toString(Qt::ISODateWithMs);
}

// Both times are absolute moments in milliseconds since the epoch, not ages. The single rank is
// always present; activeRank only turns its fourth argument, so the rows without an active rank
// still carry one.
PlayerData record(bool activeRank, bool inGame, qint64 sessionStart, qint64 lastClaim) {
    const QList<TimedPermission> ranks{
        TimedPermission("VIP", 4'000'000'000, "-", !activeRank, false)};
    return PlayerData{.isOnline = inGame,
                      .timedPermissions = ranks,
                      .lastClaimTime = isoAt(lastClaim),
                      .sessionStartTime = isoAt(sessionStart)};
}

QString left(const char* time) {
    return QString::fromUtf8("รับพ้อยครั้งถัดไปใน ") + QLatin1String(time);
}

} // namespace

// The next claim's line from the claim schedule, at one moment.
class NextClaimDisplayTest : public QObject {
    Q_OBJECT

private slots:
    // Ages in milliseconds before noon; the line as it reads at noon.
    void theLineCountsDownToTheDueMoment_data() {
        QTest::addColumn<bool>("activeRank");
        QTest::addColumn<bool>("inGame");
        QTest::addColumn<qint64>("sessionAge");
        QTest::addColumn<qint64>("lastClaimAge");
        QTest::addColumn<bool>("claiming");
        QTest::addColumn<QString>("text");
        // The session began 1000 seconds ago and the last claim was 3600 seconds ago, so the
        // session decides: 1790 - 1000 = 790 seconds, or 13:10. In the next row the claim decides,
        // with 1790 - 1775 = 15 seconds left.
        QTest::newRow("the session is the later clock")
            << true << false << 1000 * second << 3600 * second << false << left("13:10");
        QTest::newRow("the last claim is the later clock")
            << true << false << 3600 * second << 1775 * second << false << left("00:15");
        QTest::newRow("a second short")
            << true << false << 1789 * second << 7200 * second << false << left("00:01");
        // One millisecond is left here and it is rounded up, so the line reaches 00:00 only when
        // the claim is really due.
        QTest::newRow("a part of a second short is a second")
            << true << false << 1789 * second + 999 << 7200 * second << false << left("00:01");
        QTest::newRow("due") << true << false << 1790 * second << 7200 * second << false
                             << left("00:00");
        QTest::newRow("overdue") << true << false << 7200 * second << 7200 * second << false
                                 << left("00:00");
        QTest::newRow("a claim in flight") << true << false << 7200 * second << 7200 * second
                                           << true << QString::fromUtf8("กำลังรับพ้อย…");
        // A negative age puts the last claim after noon. The wait is then 3600 + 1790 = 5390
        // seconds, 1:29:50, longer than a round and not cut down to one.
        QTest::newRow("a last claim an hour ahead")
            << true << false << 7200 * second << -3600 * second << false << left("1:29:50");
        QTest::newRow("in the game: a whole round, whatever was counted")
            << true << true << 1000 * second << 3600 * second << false << left("29:50");
        // Without an active rank the line is empty, in the game or out of it.
        QTest::newRow("no active rank")
            << false << false << 1000 * second << 3600 * second << false << QString();
        QTest::newRow("no active rank, in the game")
            << false << true << 1000 * second << 3600 * second << false << QString();
    }
    void theLineCountsDownToTheDueMoment() {
        QFETCH(bool, activeRank);
        QFETCH(bool, inGame);
        QFETCH(qint64, sessionAge);
        QFETCH(qint64, lastClaimAge);
        QFETCH(bool, claiming);
        const PlayerData member =
            record(activeRank, inGame, noon - sessionAge, noon - lastClaimAge);
        ClaimSchedule schedule;
        // The schedule has to take the record before the display reads it; both get the same
        // member and the same noon.
        schedule.takeStart(member, noon);
        QTEST(NextClaimDisplay(schedule, member, claiming).text(noon), "text");
    }

    void inTheGameTheLineStandsStill() {
        const PlayerData out = record(true, false, noon - 1000 * second, noon - 3600 * second);
        ClaimSchedule schedule;
        schedule.takeStart(out, noon);
        QCOMPARE(NextClaimDisplay(schedule, out, false).text(noon), left("13:10"));

        const PlayerData in = record(true, true, noon - 1000 * second, noon - 3600 * second);
        // The schedule is told of the game separately from the record, which carries its own
        // online flag; the test changes both together.
        schedule.enterGame(noon);
        for (const qint64 at : {noon, noon + 61 * second, noon + 3 * 3600 * second})
            QCOMPARE(NextClaimDisplay(schedule, in, false).text(at), left("29:50"));

        // Out of the game the session counts from its new start: a whole round, counting down.
        const qint64 back = noon + 600 * second;
        // The session now starts at the return while the last claim stays an hour before noon, so
        // the new start is the later clock and the 790 seconds left before the game no longer
        // count.
        const PlayerData outAgain = record(true, false, back, noon - 3600 * second);
        schedule.takeReturnFromGame(outAgain, back);
        QCOMPARE(NextClaimDisplay(schedule, outAgain, false).text(back), left("29:50"));
        QCOMPARE(NextClaimDisplay(schedule, outAgain, false).text(back + 1789 * second),
                 left("00:01"));
        // The due moment itself counts as due: false at 1789 seconds, true at exactly 1790, in
        // step with the line's last second.
        QVERIFY(!schedule.isDueAt(back + 1789 * second));
        QVERIFY(schedule.isDueAt(back + 1790 * second));
    }

    void spansReadAsMinutesAndSecondsUpToAnHour_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // The column is qint64 and Qt Test checks the type of each value, so plain int literals
        // would not fit.
        QTest::newRow("negative") << qint64(-5) << "00:00";
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("12:34") << qint64(754) << "12:34";
        QTest::newRow("59:59") << qint64(3599) << "59:59";
        QTest::newRow("an hour") << qint64(3600) << "1:00:00";
        // 36061 seconds are 10 hours, 1 minute and 1 second. Hours appear only from 3600 on and
        // are not padded, while minutes and seconds keep two digits.
        QTest::newRow("ten hours and a bit") << qint64(36'061) << "10:01:01";
    }
    void spansReadAsMinutesAndSecondsUpToAnHour() {
        QFETCH(qint64, seconds);
        QTEST(NextClaimDisplay::formatLeft(seconds), "text");
    }
};

QTEST_GUILESS_MAIN(NextClaimDisplayTest)
#include "next_claim_display_test.moc"
