/*
 * Drives step counters on a virtual clock and checks that the running ones share one timer, so
 * their steps change on the same beat whatever moment each was started. A case creates the clock
 * before its counters, moves time by multiples or fractions of MotionStep::beatInterval, then
 * reads step() and the number of active timers. WindowExposure is a process-wide instance that
 * gates the timer, so the case that hides the window has to show it again for the cases after it.
 */
#include "platform/window_exposure.h"
#include "support/virtual_clock.h"
#include "views/components/motion_step.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <memory>

class MotionStepTest : public QObject {
    Q_OBJECT

private slots:
    void runningCountersAdvanceOnTheSameBeat() {
        VirtualClock clock;
        MotionStep glow;
        glow.setSteps(30);
        glow.setRunning(true);
        clock.advance(MotionStep::beatInterval);
        QCOMPARE(glow.step(), 1);

        MotionStep ring;
        ring.setSteps(8);
        // Puts ring's start midway between two beats, where a timer of its own would show up as a
        // second active one.
        clock.advance(MotionStep::beatInterval / 2);
        ring.setRunning(true);
        QCOMPARE(ring.step(), 0);
        QCOMPARE(clock.activeTimerCount(), 1);

        QSignalSpy glowSteps(&glow, &MotionStep::stepChanged);
        QSignalSpy ringSteps(&ring, &MotionStep::stepChanged);
        // Completes the beat glow is already in: glow goes from 1 to 2, and ring takes its first
        // step after only half an interval.
        clock.advance(MotionStep::beatInterval / 2);
        QCOMPARE(glow.step(), 2);
        QCOMPARE(ring.step(), 1);
        QCOMPARE(glowSteps.count(), 1);
        QCOMPARE(ringSteps.count(), 1);
    }

    void wrapsAfterTheLastStepAndStartsAgainAtZero() {
        VirtualClock clock;
        MotionStep ring;
        ring.setSteps(3);
        ring.setRunning(true);
        clock.advance(MotionStep::beatInterval * 2);
        QCOMPARE(ring.step(), 2);
        clock.advance(MotionStep::beatInterval);
        QCOMPARE(ring.step(), 0);
        // Moves on to step 1 before stopping, so that a kept step can be told from a reset one:
        // stopping holds 1, starting again gives 0.
        clock.advance(MotionStep::beatInterval);
        ring.setRunning(false);
        clock.advance(MotionStep::beatInterval * 5);
        QCOMPARE(ring.step(), 1);
        ring.setRunning(true);
        QCOMPARE(ring.step(), 0);
    }

    void theBeatRestsWhileTheWindowIsOutOfSight() {
        VirtualClock clock;
        // A failed QCOMPARE returns from the test at once, so a scope guard restores the exposure
        // instead of a last line.
        const auto show = qScopeGuard([] { WindowExposure::instance().setExposed(true); });
        MotionStep glow;
        glow.setSteps(30);
        glow.setRunning(true);
        WindowExposure::instance().setExposed(false);
        QCOMPARE(clock.activeTimerCount(), 0);
        MotionStep ring;
        ring.setSteps(8);
        ring.setRunning(true);
        QCOMPARE(clock.activeTimerCount(), 0);
        clock.advance(MotionStep::beatInterval * 10);
        QCOMPARE(glow.step(), 0);

        WindowExposure::instance().setExposed(true);
        QCOMPARE(clock.activeTimerCount(), 1);
        clock.advance(MotionStep::beatInterval);
        QCOMPARE(glow.step(), 1);
        QCOMPARE(ring.step(), 1);
    }

    void nothingTicksOnceNoCounterRuns() {
        VirtualClock clock;
        MotionStep stopped;
        stopped.setRunning(true);
        stopped.setRunning(false);
        QCOMPARE(clock.activeTimerCount(), 0);
        {
            MotionStep destroyedWhileRunning;
            destroyedWhileRunning.setRunning(true);
            QCOMPARE(clock.activeTimerCount(), 1);
        }
        QCOMPARE(clock.activeTimerCount(), 0);
    }

    void aCounterStoppedByAnotherOnTheBeatIsLeftAlone() {
        VirtualClock clock;
        MotionStep first;
        auto second = std::make_unique<MotionStep>();
        first.setSteps(4);
        second->setSteps(4);
        first.setRunning(true);
        second->setRunning(true);
        // Destroys the second counter from inside the first one's signal, in the middle of a beat,
        // so the beat has to cope with a counter that vanishes while it is being handed out.
        connect(&first, &MotionStep::stepChanged, this, [&] { second.reset(); });
        clock.advance(MotionStep::beatInterval);
        QCOMPARE(first.step(), 1);
        QVERIFY(!second);
        clock.advance(MotionStep::beatInterval);
        QCOMPARE(first.step(), 2);
    }
};

QTEST_GUILESS_MAIN(MotionStepTest)
#include "motion_step_test.moc"
