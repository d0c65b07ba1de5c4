/*
 * Checks when a claim falls due, first through the stateless ClaimRule and then through
 * ClaimSchedule as events reach it. Every moment is passed in as milliseconds around a fixed noon,
 * so no test waits or depends on the machine's clock. `record` builds the player data that starts
 * a schedule or brings it back from the game, and each test makes its own schedule, so their order
 * does not matter.
 */
#include "card/claim_schedule.h"
#include "platform/failure.h"
#include "session/claim_rule.h"

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr qint64 second = 1000;
// 2026-12-22 12:00:00 UTC.
constexpr qint64 noon = 1'797'940'800'000;

// The UTC spec makes the text end in "Z", so it names the same moment whatever the zone of the
// machine running the test.
QString isoAt(qint64 milliseconds) {
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC).toString(Qt::ISODateWithMs);
}

// An empty moment leaves its member unset instead of writing an empty text. The rank gets the
// inverse of `activeRank` as its fourth argument.
PlayerData record(bool activeRank, bool inGame, std::optional<qint64> sessionStart,
                  std::optional<qint64> lastClaim) {
    const QList<TimedPermission> ranks{
        TimedPermission("VIP", 4'000'000'000, "-", !activeRank, false)};
    return PlayerData{.isOnline = inGame,
                      .timedPermissions = ranks,
                      .lastClaimTime = lastClaim ? std::optional(isoAt(*lastClaim)) : std::nullopt,
                      .sessionStartTime =
                          sessionStart ? std::optional(isoAt(*sessionStart)) : std::nullopt};
}

} // namespace

// The counted-time rule on its own: when a claim falls due, and how each event moves the clocks.
class ClaimScheduleTest : public QObject {
    Q_OBJECT

private slots:
    // Ages are in seconds before noon, and 29:50 is 1790 of them.
    void aClaimFallsDueOnceBothClocksHaveCounted29Minutes50_data() {
        QTest::addColumn<qint64>("sessionAge");
        QTest::addColumn<qint64>("cooldown");
        QTest::addColumn<bool>("due");
        QTest::newRow("both 29:50") << qint64(1790) << qint64(1790) << true;
        // One clock a single second short holds the claim back, however far the other has run.
        QTest::newRow("cooldown 29:49, session 40 min") << qint64(2400) << qint64(1789) << false;
        QTest::newRow("session 29:49, cooldown 2 h") << qint64(1789) << qint64(7200) << false;
        QTest::newRow("both two hours") << qint64(7200) << qint64(7200) << true;
        // A negative age puts the last claim 60 seconds after noon.
        QTest::newRow("a last claim in the future") << qint64(7200) << qint64(-60) << false;
    }
    void aClaimFallsDueOnceBothClocksHaveCounted29Minutes50() {
        QFETCH(qint64, sessionAge);
        QFETCH(qint64, cooldown);
        QFETCH(bool, due);
        const qint64 sessionStart = noon - sessionAge * second;
        const qint64 lastClaim = noon - cooldown * second;
        QCOMPARE(ClaimRule::isDue(noon, sessionStart, lastClaim), due);
        // One millisecond short of the moment it falls due, it is not.
        const qint64 dueAt = ClaimRule::dueAt(sessionStart, lastClaim);
        QVERIFY(ClaimRule::isDue(dueAt, sessionStart, lastClaim));
        QVERIFY(!ClaimRule::isDue(dueAt - 1, sessionStart, lastClaim));
        // Ties the table to `dueAt`, so the yes-or-no answer and the computed moment cannot drift
        // apart. The first row sits on the edge: its due moment is noon itself, which already
        // counts as due.
        QCOMPARE(due, dueAt <= noon);
    }

    void aStartWithoutLastClaimIsDueOnceTheSessionHasCounted() {
        ClaimSchedule schedule;
        // The session is 1789 seconds old at noon, so it reaches 1790 one second later. With no
        // last claim, the cooldown holds nothing back.
        schedule.takeStart(record(true, false, noon - 1789 * second, std::nullopt), noon);
        QVERIFY(!schedule.isDueAt(noon));
        QVERIFY(schedule.isDueAt(noon + second));
        QCOMPARE(schedule.nextClaimDue(), std::optional<qint64>(noon + second));
    }

    void aRefusedClaimIsDueAgain50SecondsAfterItsMoment() {
        ClaimSchedule schedule;
        // Both clocks stand at an hour, well past 1790 seconds, so only the refusal can delay the
        // claim below.
        schedule.takeStart(record(true, false, noon - 3600 * second, noon - 3600 * second), noon);
        QVERIFY(schedule.isDueAt(noon));
        schedule.noteRefused(noon);
        QVERIFY(!schedule.isDueAt(noon + 49 * second));
        QVERIFY(schedule.isDueAt(noon + 50 * second));

        // A claim made at noon + 50 s restarts the cooldown, which puts the next one at noon +
        // 1840 s. The session, already over an hour old, does not delay it further.
        schedule.noteClaimed(noon + 50 * second);
        QCOMPARE(schedule.nextClaimDue(),
                 std::optional<qint64>(noon + 50 * second + 1790 * second));
    }

    void nothingCountsInTheGameOrWithoutAnActiveRank_data() {
        QTest::addColumn<bool>("activeRank");
        QTest::addColumn<bool>("inGame");
        QTest::newRow("in the game") << true << true;
        QTest::newRow("no active rank") << false << false;
    }
    void nothingCountsInTheGameOrWithoutAnActiveRank() {
        QFETCH(bool, activeRank);
        QFETCH(bool, inGame);
        ClaimSchedule schedule;
        // Both times are two hours old and would make a claim due at once if they counted, so the
        // empty results below come from the game or the rank alone.
        schedule.takeStart(record(activeRank, inGame, noon - 7200 * second, noon - 7200 * second),
                           noon);
        QCOMPARE(schedule.sessionStart(), std::nullopt);
        QCOMPARE(schedule.nextClaimDue(), std::nullopt);
        // Waiting two more hours changes nothing: time passing does not start the count by itself.
        QVERIFY(!schedule.isDueAt(noon + 7200 * second));
    }

    void theGameStopsTheSessionAndTheReturnCountsFromZero() {
        ClaimSchedule schedule;
        // Attached before the first event, so that the start is counted among the changes too.
        QSignalSpy changes(&schedule, &ClaimSchedule::changed);
        schedule.takeStart(record(true, false, noon - 3600 * second, noon - 3600 * second), noon);
        schedule.enterGame(noon + second);
        QCOMPARE(schedule.sessionStart(), std::nullopt);
        // Entering the game also moves the last claim to that moment, replacing the one from an
        // hour before.
        QCOMPARE(schedule.lastClaimAt(), std::optional(noon + second));

        // Back without a start of the service's: the session counts from now.
        schedule.takeReturnFromGame(record(true, false, std::nullopt, std::nullopt),
                                    noon + 60 * second);
        QCOMPARE(schedule.sessionStart(), std::optional(noon + 60 * second));
        // Three in all for the start, the entry and the return; `clear` comes after this count.
        QCOMPARE(changes.size(), 3);
        schedule.clear();
        QCOMPARE(schedule.lastClaimAt(), std::nullopt);
    }

    void aStartTimeThatDoesNotReadChangesNothing() {
        ClaimSchedule schedule;
        // Gives the schedule a value to lose; on an empty one, the last check could not tell
        // whether the failed start had touched it.
        schedule.restartCooldown(noon);
        const PlayerData unreadable{.isOnline = true, .sessionStartTime = QStringLiteral("soon")};
        // The start time must be read before the schedule is altered: if the last claim were taken
        // over first, this record, which has none, would wipe the one set at noon.
        QVERIFY_THROWS_EXCEPTION(DecodeError, schedule.takeStart(unreadable, noon));
        QCOMPARE(schedule.lastClaimAt(), std::optional(noon));
    }
};

// Nothing here needs a window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ClaimScheduleTest)
#include "claim_schedule_test.moc"
