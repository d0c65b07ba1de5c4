/*
 * Publishes values on a Broadcast and drains the event queue to see who receives what. Delivery
 * waits for that drain, so the cases place a cancel, a close or a destruction between publishing
 * and draining. Listeners come in two forms: a subscription handle that can be cancelled, and a
 * context object whose lifetime bounds the listening. Two replay modes give newcomers a value at
 * once, from a callback or from the last publication.
 */
#include "broadcast.h"
#include "virtual_clock.h"

#include <QTest>

namespace {
// A listener that owns what it records: a delivery after its destruction would write to freed
// memory, which AddressSanitizer reports.
class Owner : public QObject {
public:
    void follow(Broadcast<int>& stream) {
        // Passing this as the context ties the listening to the object's life, so there is no
        // handle to keep or cancel.
        stream.listen(this, [this](const int& v) { values << v; });
    }
    QList<int> values;
};
} // namespace

class BroadcastTest : public QObject {
    Q_OBJECT

private slots:
    void deliversLaterAndOnlyWhatCameAfterListening() {
        Broadcast<int> stream;
        QList<int> first, second;
        auto a = stream.listen([&](const int& v) { first << v; });
        stream.publish(1);
        QVERIFY(first.isEmpty()); // not inside the publishing step
        // Value 1 is still queued here, yet b must not get it: the receivers of a value are
        // settled when it is published, not when it is delivered.
        auto b = stream.listen([&](const int& v) { second << v; });
        stream.publish(2);
        VirtualClock::drainEvents();
        QCOMPARE(first, QList<int>({1, 2}));
        QCOMPARE(second, QList<int>({2}));

        b.cancel();
        stream.publish(3);
        // Value 3 is still waiting when the stream closes and a never receives it, so close drops
        // pending deliveries as well as ignoring the later 4.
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
        // The replayed value is read at the moment of listening. Were the callback asked at
        // delivery, this change would make the result false, false instead of true, false.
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
        // Only the newest value is replayed: of 3 and 4, the late listener gets 4.
        auto subscription = count.listen([&](const int& v) { late << v; });
        VirtualClock::drainEvents();
        QCOMPARE(late, QList<int>({4}));
    }

    void aContextListenerEndsWithItsContext() {
        Broadcast<int> stream;
        QList<int> seen;
        auto context = std::make_unique<QObject>();
        stream.listen(context.get(), [&](const int& v) { seen << v; });
        stream.publish(1);
        VirtualClock::drainEvents();
        QCOMPARE(seen, QList<int>({1}));

        context.reset();
        stream.publish(2);
        VirtualClock::drainEvents();
        QCOMPARE(seen, QList<int>({1}));
    }

    void whatWasPublishedBeforeTheContextWentIsNotDelivered() {
        Broadcast<int> stream;
        int delivered = 0;
        auto owner = std::make_unique<Owner>();
        owner->follow(stream);
        // The owner's own list dies with it, so this second listener on the same context counts
        // deliveries in a variable that can still be read afterwards.
        stream.listen(owner.get(), [&](const int&) { ++delivered; });
        stream.publish(1);
        stream.publish(2);
        // Both values are queued by now; destroying the context has to cancel them, not just end
        // future listening.
        owner.reset();
        VirtualClock::drainEvents();
        QCOMPARE(delivered, 0);
    }

    void aReplayedValueWaitsForTheContextToo() {
        Broadcast<int> count;
        count.replayLatest();
        count.publish(3);
        int delivered = 0;
        auto context = std::make_unique<QObject>();
        // The replay of 3 is queued by this call, so it too can outlive the context unless
        // delivery checks for it.
        count.listen(context.get(), [&](const int&) { ++delivered; });
        context.reset();
        VirtualClock::drainEvents();
        QCOMPARE(delivered, 0);
    }

    void aContextListenerEndsWhenTheStreamCloses() {
        Broadcast<int> stream;
        QObject context;
        QList<int> seen;
        stream.listen(&context, [&](const int& v) { seen << v; });
        stream.close();
        stream.publish(1);
        QList<int> late;
        // Listening to a stream that has already closed is allowed and stays silent.
        stream.listen(&context, [&](const int& v) { late << v; });
        VirtualClock::drainEvents();
        QVERIFY(seen.isEmpty());
        QVERIFY(late.isEmpty());
    }

    void aNullContextListensToNothing() {
        Broadcast<int> stream;
        QList<int> seen;
        // A null context registers no listener at all, rather than one that nothing would ever
        // end.
        stream.listen(nullptr, [&](const int& v) { seen << v; });
        stream.publish(1);
        VirtualClock::drainEvents();
        QVERIFY(seen.isEmpty());
    }

    // The stream may go first: the context then outlives a listener that ended with the stream.
    void aContextMayOutliveTheStream() {
        Owner owner;
        {
            // The stream is destroyed with 1 still queued, and the value must arrive all the same.
            // This differs from an explicit close, which discards what is waiting.
            Broadcast<int> stream;
            owner.follow(stream);
            stream.publish(1);
        }
        VirtualClock::drainEvents();
        QCOMPARE(owner.values, QList<int>({1}));
    }

    void subscriptionsAndContextListenersShareAStream() {
        Broadcast<int> stream;
        QList<int> bySubscription;
        auto subscription = stream.listen([&](const int& v) { bySubscription << v; });
        Owner owner;
        owner.follow(stream);
        auto gone = std::make_unique<Owner>();
        gone->follow(stream);
        // Gone before the publication, this listener must neither be called nor disturb the two
        // that remain.
        gone.reset();
        stream.publish(1);
        VirtualClock::drainEvents();
        QCOMPARE(bySubscription, QList<int>({1}));
        QCOMPARE(owner.values, QList<int>({1}));
    }
};

QTEST_GUILESS_MAIN(BroadcastTest)
#include "broadcast_test.moc"
