#include "broadcast.h"
#include "virtual_clock.h"

#include <QTest>

class BroadcastTest : public QObject {
    Q_OBJECT

private slots:
    void deliversLaterAndOnlyWhatCameAfterListening() {
        Broadcast<int> stream;
        QList<int> first, second;
        auto a = stream.listen([&](const int& v) { first << v; });
        stream.publish(1);
        QVERIFY(first.isEmpty()); // not inside the publishing step
        auto b = stream.listen([&](const int& v) { second << v; });
        stream.publish(2);
        VirtualClock::drainEvents();
        QCOMPARE(first, QList<int>({1, 2}));
        QCOMPARE(second, QList<int>({2}));

        b.cancel();
        stream.publish(3);
        stream.close();
        stream.publish(4);
        VirtualClock::drainEvents();
        QCOMPARE(first, QList<int>({1, 2}));
        QCOMPARE(second, QList<int>({2}));
    }

    void replaysTheCurrentValueToEachNewListener() {
        Broadcast<bool> status;
        bool connected = true;
        status.replayCurrentWith([&] { return connected; });
        QList<bool> seen;
        auto subscription = status.listen([&](const bool& v) { seen << v; });
        connected = false;
        status.publish(false);
        VirtualClock::drainEvents();
        QCOMPARE(seen, QList<bool>({true, false}));
    }

    void replaysTheLatestValueToALateListener() {
        Broadcast<int> count;
        count.replayLatest();
        QList<int> none;
        auto early = count.listen([&](const int& v) { none << v; });
        VirtualClock::drainEvents();
        QVERIFY(none.isEmpty()); // nothing was published yet
        count.publish(3);
        count.publish(4);
        QList<int> late;
        auto subscription = count.listen([&](const int& v) { late << v; });
        VirtualClock::drainEvents();
        QCOMPARE(late, QList<int>({4}));
    }
};

QTEST_GUILESS_MAIN(BroadcastTest)
#include "broadcast_test.moc"
