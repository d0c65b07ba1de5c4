/*
 * Moves a virtual clock by hand and checks what wakes at each moment: timers, a sleeping task, and
 * tasks waiting on a Completion with or without a time limit. No real time has to pass, so limits
 * can be tested to the millisecond. The last case needs no clock, since its completion has failed
 * before the wait begins.
 */
#include "platform/clock.h"
#include "platform/completion.h"
#include "platform/failure.h"
#include "support/run_task.h"
#include "support/virtual_clock.h"

#include <QTest>

using namespace std::chrono_literals;

// The virtual clock is what every timing test stands on, so its ordering must be exact.
class ClockTest : public QObject {
    Q_OBJECT

private slots:
    void timersFireInDueOrderAndPeriodicOnesRepeat() {
        VirtualClock clock;
        QStringList fired;
        auto periodic = clock.createTimer();
        auto once = clock.createTimer();
        once->setSingleShot(true);
        connect(periodic.get(), &Timer::timeout,
                [&] { fired << QString("tick@%1").arg(clock.monotonicMilliseconds()); });
        connect(once.get(), &Timer::timeout,
                [&] { fired << QString("once@%1").arg(clock.monotonicMilliseconds()); });
        const qint64 wallBefore = clock.nowMilliseconds();
        periodic->start(1000ms);
        once->start(1500ms);

        // One advance stops at each due time on the way, so handlers read 1000, 1500, 2000 and
        // 3000 rather than 3500. The next tick, at 4000, stays pending.
        clock.advance(3500ms);
        QCOMPARE(fired, QStringList({"tick@1000", "once@1500", "tick@2000", "tick@3000"}));
        QCOMPARE(clock.nowMilliseconds() - wallBefore, 3500);
        QVERIFY(!once->isActive());
        QCOMPARE(clock.activeTimerCount(), 1);
        periodic->stop();
        clock.advance(5000ms);
        QCOMPARE(fired.size(), 4);
    }

    void sleepForResumesOnlyWhenItsTimeHasCome() {
        VirtualClock clock;
        // sleepFor is handed no clock yet follows this one, so the VirtualClock has to exist
        // before the sleep starts.
        TaskProbe sleeper(sleepFor(15s));
        clock.advance(14999ms);
        QVERIFY(!sleeper.isDone());
        clock.advance(1ms);
        QVERIFY(sleeper.isDone());
    }

    void completionWakesEveryWaiterOrTimesOut() {
        VirtualClock clock;
        auto completion = Completion::create();
        auto late = Completion::create();
        TaskProbe first(completion->wait());
        TaskProbe second(completion->wait(20s));
        TaskProbe bounded(late->wait(20s));

        clock.advance(19s);
        completion->complete();
        // Completing twice is harmless.
        completion->complete();
        VirtualClock::drainEvents();
        QVERIFY(first.isDone() && !first.failure());
        QVERIFY(second.isDone() && !second.failure());
        QVERIFY(!bounded.isDone());
        // This brings the total to 20 seconds, the limit of both bounded waits; second is already
        // done, so only bounded times out.
        clock.advance(1s);
        QVERIFY(bounded.failedWith<TimeoutError>());
    }

    void failedCompletionRethrowsToLateWaiters() {
        auto completion = Completion::create();
        completion->fail(std::make_exception_ptr(StateError("Socket manager closed")));
        // The first outcome stands: completing after a failure does not turn it into success.
        completion->complete();
        QVERIFY(completion->isComplete());
        QVERIFY_THROWS_EXCEPTION(StateError, runTask(completion->wait()));
    }
};

QTEST_GUILESS_MAIN(ClockTest)
#include "clock_test.moc"
