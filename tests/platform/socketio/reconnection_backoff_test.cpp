/*
 * Checks how the wait before each reconnection is worked out and when the count of attempts starts
 * over. The random source is passed in as a function, so a fixed draw makes each delay exact; one
 * test leaves it out and checks the range instead.
 */
#include "platform/socketio/reconnection_backoff.h"

#include <QTest>

using namespace std::chrono_literals;

class ReconnectionBackoffTest : public QObject {
    Q_OBJECT

private slots:
    // The client's settings: 3000 ms doubling, capped at 5000 ms, ±50 %.
    void followsTheOfficialFormula_data() {
        QTest::addColumn<double>("random");
        QTest::addColumn<int>("attempt");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("no deviation") << 0.0 << 0 << 3000;
        // 0.15 × 0.5 × 3000 = 225; the first decimal, 1, is odd, so it is added: 3225.
        QTest::newRow("odd tenth moves up") << 0.15 << 0 << 3225;
        QTest::newRow("even tenth moves down") << 0.25 << 0 << 2625;
        QTest::newRow("largest move up") << 0.99 << 0 << 4485;
        QTest::newRow("largest move down") << 0.89 << 0 << 1665;
        QTest::newRow("second attempt doubles, capped") << 0.0 << 1 << 5000;
        // The deviation comes before the cap: 6000 − 0.85 × 0.5 × 6000 = 3450. Capping first would
        // give 5000 − 2125 = 2875.
        QTest::newRow("second attempt down below the cap") << 0.85 << 1 << 3450;
        // Doubling 5000 times goes beyond what a double can hold, and the result must still be the
        // cap.
        QTest::newRow("very many attempts stay at the cap") << 0.85 << 5000 << 5000;
    }
    void followsTheOfficialFormula() {
        QFETCH(double, random);
        QFETCH(int, attempt);
        QFETCH(int, delayMs);
        ReconnectionBackoff backoff(3000ms, 5000ms, 0.5, [random] { return random; });
        for (int i = 0; i < attempt; ++i)
            backoff.nextDelay();
        QCOMPARE(backoff.nextDelay(), std::chrono::milliseconds(delayMs));
        QCOMPARE(backoff.attempts(), attempt + 1);
    }

    void startsOverOnlyOnReset() {
        ReconnectionBackoff backoff(3000ms, 5000ms, 0.5, [] { return 0.0; });
        QCOMPARE(backoff.nextDelay(), 3000ms);
        QCOMPARE(backoff.nextDelay(), 5000ms);
        backoff.reset();
        QCOMPARE(backoff.attempts(), 0);
        QCOMPARE(backoff.nextDelay(), 3000ms);
    }

    void drawsFromTheSystemWhenGivenNoSource() {
        ReconnectionBackoff backoff(3000ms, 5000ms, 0.5);
        for (int i = 0; i < 50; ++i) {
            backoff.reset();
            const auto delay = backoff.nextDelay();
            // The first delay deviates by at most half: 3000 ± 1500.
            QVERIFY(delay >= 1500ms && delay <= 4500ms);
        }
    }
};

QTEST_GUILESS_MAIN(ReconnectionBackoffTest)
#include "reconnection_backoff_test.moc"
