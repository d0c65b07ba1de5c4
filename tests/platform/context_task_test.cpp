/*
 * Checks that a coroutine method of a QObject goes on after an await only while that object
 * exists, and that whoever awaits the method is released in either case. Each test starts an Owner
 * method that waits on a shared Completion, completes the gate or destroys the owner, drains the
 * event loop, and then compares the order of the recorded steps. The step list is held through
 * shared pointers, so it outlives the owner and can still be read once the owner is gone.
 */
#include "platform/completion.h"
#include "platform/context_task.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "support/run_task.h"
#include "support/virtual_clock.h"

#include <QTest>
#include <memory>

namespace {

using Steps = std::shared_ptr<QStringList>;

// The gate is taken by value, so the coroutine's frame holds its own reference while it is
// suspended. A reference parameter could dangle there.
QCoro::Task<int> valueOnceComplete(std::shared_ptr<Completion> gate, int value) {
    co_await gate->wait();
    co_return value;
}

QCoro::Task<void> failOnceComplete(std::shared_ptr<Completion> gate) {
    co_await gate->wait();
    throw GeneralError(QStringLiteral("refused"));
}

// What a QCoro coroutine that awaits the task sees.
QCoro::Task<void> awaited(ContextTask task) {
    // The task is a by-value parameter and so belongs to this frame. The caller need not keep
    // anything alive while the await is pending.
    co_await std::move(task);
}

// A local of a coroutine body that notes when the frame lets it go.
class FrameLocal {
public:
    explicit FrameLocal(Steps steps)
        : m_steps(std::move(steps)) {}
    // Writes through its own share of the list, not through the owner, so it may run after the
    // owner has been destroyed.
    ~FrameLocal() { m_steps->append(QStringLiteral("local destroyed")); }

private:
    Steps m_steps;
};

// Completes a gate from its destructor, as an HTTP client aborts its requests when it goes.
class CompletesWhenDestroyed : public QObject {
public:
    CompletesWhenDestroyed(std::shared_ptr<Completion> gate, QObject* parent)
        : QObject(parent)
        , m_gate(std::move(gate)) {}
    // As a child of an Owner this runs inside the parent's QObject destructor, when the Owner's
    // own m_steps is already destroyed. A body resumed directly from here would touch a dead
    // member.
    ~CompletesWhenDestroyed() override { m_gate->complete(); }

private:
    std::shared_ptr<Completion> m_gate;
};

// Every step after an await touches the object itself (m_steps is a member): under
// AddressSanitizer a resumption after the object's end is a use after free.
class Owner : public QObject {
public:
    explicit Owner(Steps steps)
        : m_steps(std::move(steps)) {}

    ContextTask addValue(std::shared_ptr<Completion> gate, int value) {
        // Declared before the first step, so its entry comes last when the body runs to its end.
        // When the body stops at the await, the entry shows that the frame was released.
        const FrameLocal local(m_steps);
        m_steps->append(QStringLiteral("before"));
        const int got = co_await valueOnceComplete(std::move(gate), value);
        m_steps->append(QStringLiteral("after %1").arg(got));
    }

    ContextTask noteFailure(std::shared_ptr<Completion> gate) {
        try {
            // The GeneralError crosses the await as an exception and is caught through its base
            // Failure. Its message() is the bare "refused", with no kind of error in front.
            co_await failOnceComplete(std::move(gate));
        } catch (const Failure& failure) {
            m_steps->append(failure.message());
        }
    }

    ContextTask failAfter(std::shared_ptr<Completion> gate) {
        co_await gate->wait();
        throw StateError(QStringLiteral("broken"));
    }

    // Awaits a task of `other`, which may be this object or another one.
    ContextTask awaitTaskOf(Owner& other, std::shared_ptr<Completion> gate) {
        m_steps->append(QStringLiteral("outer before"));
        // The inner body writes to the same list if both owners were given it, so the list shows
        // how the two bodies interleave.
        co_await other.addValue(std::move(gate), 1);
        m_steps->append(QStringLiteral("outer after"));
    }

private:
    Steps m_steps;
};

} // namespace

class ContextTaskTest : public QObject {
    Q_OBJECT

private slots:
    void resumesWhileTheContextLives() {
        auto steps = std::make_shared<QStringList>();
        auto gate = Completion::create();
        Owner owner(steps);
        TaskProbe<void> probe(awaited(owner.addValue(gate, 7)));
        // No event has been processed yet, so the body must run up to its first unfinished await
        // as part of the call itself.
        QCOMPARE(*steps, QStringList{"before"});
        QVERIFY(!probe.isDone());

        gate->complete();
        VirtualClock::drainEvents();
        QCOMPARE(*steps, (QStringList{"before", "after 7", "local destroyed"}));
        QVERIFY(probe.isDone());
        QVERIFY(!probe.failure());
    }

    void anAwaitedFailureReachesTheBodyAndTheBodysFailureItsAwaiter() {
        auto steps = std::make_shared<QStringList>();
        auto gate = Completion::create();
        Owner owner(steps);
        startDetached(owner.noteFailure(gate), QStringLiteral("noting"), lcVelmora());
        LogCapture log;
        // Nobody awaits a detached task, so its failure ends up in the log as the label, the kind
        // of error and the message: "Failing: Bad state: broken".
        startDetached(owner.failAfter(gate), QStringLiteral("Failing"), lcVelmora());
        gate->complete();
        VirtualClock::drainEvents();
        QCOMPARE(*steps, QStringList{"refused"});
        QCOMPARE(log.linesStartingWith("Failing"), QStringList{"Failing: Bad state: broken"});
    }

    void endsAtTheAwaitOnceTheContextIsGone() {
        auto steps = std::make_shared<QStringList>();
        auto gate = Completion::create();
        auto owner = std::make_unique<Owner>(steps);
        // The task is held outside the owner, so it can still be queried after the owner is
        // destroyed.
        ContextTask task = owner->addValue(gate, 7);
        owner.reset();
        // Destroying the context does not finish the task at once. It stays pending until the
        // awaited gate completes.
        QVERIFY(!task.isDone());

        // The awaited call still ends; the body does not go on, its locals are let go.
        gate->complete();
        VirtualClock::drainEvents();
        QCOMPARE(*steps, (QStringList{"before", "local destroyed"}));
        QVERIFY(task.isDone());
    }

    void aChildThatCompletesTheAwaitWhileTheContextIsDestroyedDoesNotResumeIt() {
        auto steps = std::make_shared<QStringList>();
        auto gate = Completion::create();
        auto owner = std::make_unique<Owner>(steps);
        // Not a leak: the owner is the QObject parent and deletes it.
        new CompletesWhenDestroyed(gate, owner.get());
        TaskProbe<void> probe(awaited(owner->addValue(gate, 7)));
        // The only thing that completes the gate in this test. It happens in the middle of the
        // owner's destruction, with the body suspended on that gate.
        owner.reset();
        VirtualClock::drainEvents();
        QCOMPARE(*steps, (QStringList{"before", "local destroyed"}));
        QVERIFY(probe.isDone());
        // Being cut short counts as a normal end for the awaiter. No exception tells it that the
        // body did not finish.
        QVERIFY(!probe.failure());
    }

    void anAwaiterOfTheSameContextEndsWithIt_data() {
        QTest::addColumn<bool>("sameContext");
        QTest::newRow("same context") << true;
        QTest::newRow("another context that lives on") << false;
    }
    void anAwaiterOfTheSameContextEndsWithIt() {
        QFETCH(bool, sameContext);
        auto steps = std::make_shared<QStringList>();
        auto gate = Completion::create();
        auto inner = std::make_unique<Owner>(steps);
        auto other = std::make_unique<Owner>(steps);
        // Decides whether the awaiting body dies with the awaited one. `other` exists in both
        // rows, but only `inner` is destroyed below.
        Owner& outer = sameContext ? *inner : *other;
        TaskProbe<void> probe(awaited(outer.awaitTaskOf(*inner, gate)));
        inner.reset();
        gate->complete();
        VirtualClock::drainEvents();
        // With the same context both bodies stop, so "outer after" is missing. With another
        // context only addValue stops, and the outer body goes on past its await although "after
        // 1" was never recorded.
        const QStringList expected =
            sameContext ? QStringList{"outer before", "before", "local destroyed"}
                        : QStringList{"outer before", "before", "local destroyed", "outer after"};
        QCOMPARE(*steps, expected);
        QVERIFY(probe.isDone());
    }
};

QTEST_GUILESS_MAIN(ContextTaskTest)
#include "context_task_test.moc"
