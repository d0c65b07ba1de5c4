/*
 * Checks the queue of timed message bars on a virtual clock: one bar shows while later ones wait,
 * and a bar leaves when its time runs out or when it is removed by hand.
 */
#include "card/transient_messages.h"
#include "support/virtual_clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class TransientMessagesTest : public QObject {
    Q_OBJECT

private slots:
    void barsWaitForTheShownOneToGo() {
        VirtualClock clock;
        TransientMessages bars;
        bars.show({"first", TransientMessages::success, 4000ms});
        bars.show({"second", TransientMessages::failure, 4000ms});
        QCOMPARE(bars.text(), QString("first"));
        QCOMPARE(bars.waitingCount(), 1);

        clock.advance(3999ms);
        QCOMPARE(bars.text(), QString("first"));
        clock.advance(1ms);
        QCOMPARE(bars.text(), QString("second"));
        QCOMPARE(bars.colour(), TransientMessages::failure);
        // The second bar's 4000 ms began when it appeared at 4000, so it goes at 8000 and not
        // together with the first.
        clock.advance(4000ms);
        QVERIFY(!bars.isVisible());
    }

    void removingTheShownBarLetsTheNextOneInAtOnce() {
        VirtualClock clock;
        TransientMessages bars;
        QSignalSpy changes(&bars, &TransientMessages::currentChanged);
        bars.show({"claim failed", TransientMessages::failure, 4000ms});
        clock.advance(1000ms);
        bars.removeCurrent();
        bars.show({"back from the game", "#047857", 5000ms, true, true});
        QCOMPARE(bars.text(), QString("back from the game"));
        QVERIFY(bars.isFloating() && bars.hasCheckMark());
        // Its own five seconds count from now, not from the removed bar's start.
        clock.advance(4999ms);
        QVERIFY(bars.isVisible());
        clock.advance(1ms);
        QVERIFY(!bars.isVisible());
        // Two bars shown, one removed and one run out make four changes.
        QCOMPARE(changes.count(), 4);
    }
};

QTEST_GUILESS_MAIN(TransientMessagesTest)
#include "transient_messages_test.moc"
