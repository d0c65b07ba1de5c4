/*
 * Checks the running session's clock and the play times that build on it. A SessionTimer takes the
 * record, an optional session start and an optional third moment at which counting stopped;
 * PlayTimeCardDisplay adds its live seconds to the card time, and game time to that for the total.
 * Both are asked about a fixed now, so each expected value can be worked out by hand. Live seconds
 * need an active rank, a session start and a player outside the game.
 */
#include "views/card/play_time_card_display.h"
#include "views/card/session_timer.h"

#include <QTest>
#include <QTimeZone>
#include <limits>

namespace {

// The fixed moment the tests count from; session starts are given as offsets to it.
const QDateTime now = QDateTime::fromSecsSinceEpoch(1'797'940'800);

PlayerData record(const char* json) {
    return PlayerData::fromJson(Json::parse(json));
}

const char* activeRank = R"({"TimedPermissions":[{"name":"VIP","isExpired":false}]})";

} // namespace

class SessionTimerTest : public QObject {
    Q_OBJECT

private slots:
    void runsOnlyWithAnActiveRankASessionAndOutOfTheGame_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("running");
        QTest::newRow("running") << QByteArray(activeRank) << true << true;
        QTest::newRow("no session start") << QByteArray(activeRank) << false << false;
        // This rank has no isExpired and counts as active all the same, as the play time tests
        // further down rely on. Only IsOnline stops the timer here.
        QTest::newRow("in the game")
            << QByteArray(R"({"IsOnline":true,"TimedPermissions":[{"name":"VIP"}]})") << true
            << false;
        QTest::newRow("only an expired rank")
            << QByteArray(R"({"TimedPermissions":[{"name":"VIP","isExpired":true}]})") << true
            << false;
        QTest::newRow("no rank") << QByteArray("{}") << true << false;
    }
    void runsOnlyWithAnActiveRankASessionAndOutOfTheGame() {
        QFETCH(QByteArray, json);
        QFETCH(bool, started);
        QFETCH(bool, running);
        const SessionTimer timer(record(json.constData()),
                                 started ? std::optional(now.addSecs(-3725)) : std::nullopt);
        QCOMPARE(timer.isRunning(), running);
        // 3725 seconds are 1 hour, 2 minutes and 5 seconds. A timer that does not run reads zero
        // even when a start is given.
        QCOMPARE(timer.text(now), running ? QString("01:02:05") : QString("00:00:00"));
        QCOMPARE(timer.color(), running ? QString("#047857") : QString("#64748B"));
        QCOMPARE(timer.liveSeconds(now), running ? 3725 : 0);
    }

    void aStartLaterThanNowReadsZero() {
        // A start ahead of now, as when two clocks disagree, still runs but is held at zero rather
        // than going negative.
        const SessionTimer timer(record(activeRank), now.addSecs(5));
        QVERIFY(timer.isRunning());
        QCOMPARE(timer.text(now), QString("00:00:00"));
        QCOMPARE(timer.liveSeconds(now), 0);
    }

    void standsAtWhatWasKnownWhileTheLinkIsDown() {
        // The third argument freezes the count: 3725 - 3600 = 125 seconds, 00:02:05, whatever
        // moment is asked about later. The timer is not running, yet its live seconds are not
        // zero, so isRunning() must not be used to decide whether there is time to add.
        const SessionTimer timer(record(activeRank), now.addSecs(-3725), now.addSecs(-3600));
        QVERIFY(!timer.isRunning());
        QCOMPARE(timer.color(), QString("#64748B"));
        QCOMPARE(timer.text(now), QString("00:02:05"));
        QCOMPARE(timer.text(now.addSecs(90)), QString("00:02:05"));
        QCOMPARE(timer.liveSeconds(now.addSecs(90)), 125);

        const PlayerData data =
            record(R"({"CardTotalPlayTime":60,"TimedPermissions":[{"name":"VIP"}]})");
        const PlayTimeCardDisplay card(data, SessionTimer(data, now.addSecs(-125), now.addSecs(-5)),
                                       now);
        // The 60 recorded seconds plus the 120 between the session start and the stop.
        QCOMPARE(card.cardSeconds(), 180);

        // Nothing counting stays at zero, link or not.
        const SessionTimer inGame(
            record(R"({"IsOnline":true,"TimedPermissions":[{"name":"VIP"}]})"), now.addSecs(-3725),
            now.addSecs(-3600));
        QCOMPARE(inGame.text(now), QString("00:00:00"));
        QCOMPARE(inGame.liveSeconds(now), 0);
    }

    void aSessionOfAMillionYearsStillCounts() {
        const PlayerData data = record(activeRank);
        // Puts the session at over 31 trillion seconds, far beyond 32 bits; the hours alone no
        // longer fit in an int.
        const QDateTime start(QDate(-999999, 1, 1), QTime(0, 0), QTimeZone::utc());
        const SessionTimer timer(data, start);
        const qint64 seconds = start.secsTo(now);
        QCOMPARE(timer.liveSeconds(now), seconds);
        // The hours get no padding here, as they run far past two digits.
        QCOMPARE(timer.text(now), QStringLiteral("%1:%2:%3")
                                      .arg(seconds / 3600)
                                      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                      .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    }

    void playTimesAtTheEndOfTheCountStayThere_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("card");
        QTest::addColumn<qint64>("total");
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        constexpr qint64 least = std::numeric_limits<qint64>::min();
        // The 600 live seconds would push the card time over the largest qint64. The sum stays at
        // the limit instead of wrapping to a negative number, and the total stays there too.
        QTest::newRow("card time and the live session")
            << QByteArray(R"({"CardTotalPlayTime":9223372036854775807,
                              "TimedPermissions":[{"name":"VIP"}]})")
            << most << most;
        // No live seconds in this row, so the card time is exactly 1 and only the total meets the
        // limit.
        QTest::newRow("game and card time")
            << QByteArray(R"({"CardTotalPlayTime":1,"GameTotalPlayTime":9223372036854775807,
                              "IsOnline":true})")
            << qint64(1) << most;
        // The lower end holds in the same way: adding -1 to the smallest value leaves it as it is.
        QTest::newRow("below zero") << QByteArray(R"({"CardTotalPlayTime":-9223372036854775808,
                              "GameTotalPlayTime":-1,"IsOnline":true})")
                                    << least << least;
    }
    void playTimesAtTheEndOfTheCountStayThere() {
        QFETCH(QByteArray, json);
        QFETCH(qint64, card);
        QFETCH(qint64, total);
        const PlayerData data = record(json.constData());
        const PlayTimeCardDisplay playTime(data, SessionTimer(data, now.addSecs(-600)), now);
        QCOMPARE(playTime.cardSeconds(), card);
        QCOMPARE(playTime.totalSeconds(), total);
    }

    void addsTheLiveSessionToTheCardTime() {
        const PlayerData data = record(R"({"CardTotalPlayTime":0,"GameTotalPlayTime":3600,
                                           "TimedPermissions":[{"name":"VIP"}]})");
        // 600.999 seconds count as 600, since only whole seconds that have passed are added;
        // rounding up would show one second more. The total is 3600 + 600 = 4200 seconds, 1 hour
        // and 10 minutes.
        const PlayTimeCardDisplay card(data, SessionTimer(data, now.addMSecs(-600'999)), now);
        QCOMPARE(card.gameText(), QString("1 ชม."));
        QCOMPARE(card.cardText(), QString("10 น. 0 วิ."));
        QCOMPARE(card.totalText(), QString("1 ชม. 10 น."));
    }

    void withoutARunningSessionCountsTheRecordOnly() {
        const PlayerData data = record(R"({"IsOnline":true,"CardTotalPlayTime":61,
                                           "GameTotalPlayTime":90000,
                                           "TimedPermissions":[{"name":"VIP"}]})");
        const PlayTimeCardDisplay card(data, SessionTimer(data, now.addSecs(-600)), now);
        // The session start is given, but the player is in the game, so none of its 600 seconds
        // are added.
        QCOMPARE(card.cardSeconds(), 61);
        QCOMPARE(card.totalSeconds(), 90061);
        // 90061 seconds are 1 day, 1 hour, 1 minute and 1 second; from a day on the text leaves
        // the seconds out.
        QCOMPARE(card.totalText(), QString("1ว 1ชม 1น"));
    }
};

QTEST_GUILESS_MAIN(SessionTimerTest)
#include "session_timer_test.moc"
