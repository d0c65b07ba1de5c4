/*
 * Checks how ServiceClock takes the service's time from HTTP dates and carries it forward when the
 * device's clock is wrong or changed. A reading goes in through noteReply as a reply's date, or
 * through noteServiceTime as seconds since the epoch, and nowMilliseconds then counts on from it
 * by the time that VirtualClock advances. Each test makes its VirtualClock, and its LogCapture if
 * it has one, before the ServiceClock, so they outlive it.
 */
#include "platform/log.h"
#include "session/service_clock.h"
#include "support/virtual_clock.h"

#include <QTest>
#include <limits>

using namespace std::chrono_literals;

namespace {

// 2026-12-22 12:00:00 UTC, a Tuesday.
constexpr qint64 noon = 1'797'940'800;

// The date is the only part that matters here; an empty one is a reply without a Date.
HttpResponse dated(const QByteArray& date) {
    return HttpResponse{200, {}, {}, date};
}

} // namespace

class ServiceClockTest : public QObject {
    Q_OBJECT

private slots:
    void readsOnlyTheImfFixdate_data() {
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<qint64>("seconds"); // -1: none
        QTest::newRow("IMF-fixdate") << QByteArray("Tue, 22 Dec 2026 12:00:05 GMT") << noon + 5;
        QTest::newRow("the RFC's example")
            << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT") << qint64(784'111'777);
        // 29 February exists only in a leap year, and one second more would be 1 March,
        // 1'709'251'200.
        QTest::newRow("last second of a leap day")
            << QByteArray("Thu, 29 Feb 2024 23:59:59 GMT") << qint64(1'709'251'199);
        QTest::newRow("obsolete RFC 850 form")
            << QByteArray("Sunday, 06-Nov-94 08:49:37 GMT") << qint64(-1);
        QTest::newRow("obsolete asctime form")
            << QByteArray("Sun Nov  6 08:49:37 1994") << qint64(-1);
        // The rest is the valid first row, so only a check of the weekday against the date can
        // refuse it: 22 December 2026 is a Tuesday.
        QTest::newRow("weekday that is not the date's")
            << QByteArray("Mon, 22 Dec 2026 12:00:05 GMT") << qint64(-1);
        QTest::newRow("month in lower case")
            << QByteArray("Tue, 22 dec 2026 12:00:05 GMT") << qint64(-1);
        QTest::newRow("another zone") << QByteArray("Tue, 22 Dec 2026 12:00:05 UTC") << qint64(-1);
        QTest::newRow("trailing space")
            << QByteArray("Tue, 22 Dec 2026 12:00:05 GMT ") << qint64(-1);
        QTest::newRow("day of one digit")
            << QByteArray("Tue, 2 Dec 2026 12:00:05 GMT") << qint64(-1);
        // 28 February 2026 is a Saturday, so Monday is what 30 February would be if it rolled over
        // to 2 March. The weekday check therefore cannot catch this one; the day itself must be
        // refused.
        QTest::newRow("no such day") << QByteArray("Mon, 30 Feb 2026 12:00:05 GMT") << qint64(-1);
        QTest::newRow("hour 24") << QByteArray("Tue, 22 Dec 2026 24:00:00 GMT") << qint64(-1);
        // HTTP dates may carry second 60, but epoch seconds have no number of their own for it, so
        // it counts as unreadable.
        QTest::newRow("leap second") << QByteArray("Tue, 22 Dec 2026 23:59:60 GMT") << qint64(-1);
        // Read as -1 the year would be 1 BC, whose 22 December was a Friday.
        QTest::newRow("year that is no number")
            << QByteArray("Fri, 22 Dec 2O26 12:00:05 GMT") << qint64(-1);
        // The first 29 characters alone are a valid date, so this shows that the whole value is
        // judged and not just its start.
        QTest::newRow("two values joined")
            << QByteArray("Tue, 22 Dec 2026 12:00:05 GMT, Tue, 22 Dec 2026 12:00:06 GMT")
            << qint64(-1);
        QTest::newRow("empty") << QByteArray() << qint64(-1);
    }
    void readsOnlyTheImfFixdate() {
        QFETCH(QByteArray, date);
        QFETCH(qint64, seconds);
        QCOMPARE(ServiceClock::parseHttpDate(date),
                 seconds < 0 ? std::nullopt : std::optional<qint64>(seconds));
    }

    void followsTheServiceWhateverTheDeviceClockDoes() {
        // The device starts two hours ahead, at 14:00:00; the constructor takes microseconds.
        VirtualClock device((noon + 7200) * 1'000'000);
        ServiceClock clock;
        // Nothing told yet: the device's clock is all there is.
        QCOMPARE(clock.nowMilliseconds(), (noon + 7200) * 1000);
        // The reading wins over the device at once, although it moves the time back by 1 h 59 min
        // 55 s.
        clock.noteReply(dated("Tue, 22 Dec 2026 12:00:05 GMT"));
        QCOMPARE(clock.nowMilliseconds(), (noon + 5) * 1000);
        QCOMPARE(clock.now(), QDateTime(QDate(2026, 12, 22), QTime(12, 0, 5), Qt::UTC));
        device.advance(1500ms);
        QCOMPARE(clock.nowMilliseconds(), (noon + 5) * 1000 + 1500);
        // The member sets the device's clock meanwhile.
        device.setWallMicroseconds(0);
        // 1.5 s before the device's clock was set and 0.5 s after it make 2 s past 12:00:05, so
        // 12:00:07. The wall time, now back in 1970, has no say.
        device.advance(500ms);
        QCOMPARE(clock.nowMilliseconds(), (noon + 7) * 1000);
        // A reply without a Date tells nothing.
        clock.noteReply(dated({}));
        QCOMPARE(clock.nowMilliseconds(), (noon + 7) * 1000);
    }

    // A date has whole seconds and is older still by the reply's way here, so a reading normally
    // trails the service. Of two readings the one further ahead is nearer the truth, and one
    // slightly behind is ignored. One too far behind for that means the service's clock itself
    // moved.
    void keepsTheReadingThatTrailsTheServiceLeast_data() {
        QTest::addColumn<qint64>("elapsedMilliseconds");
        QTest::addColumn<qint64>("readSeconds");
        QTest::addColumn<qint64>("expectedMilliseconds");
        // The first reading, 12:00:05, was taken 10.6 s before the second.
        QTest::newRow("0.6 s behind: a slower reply, not taken")
            << qint64(10'600) << noon + 15 << (noon + 15) * 1000 + 600;
        QTest::newRow("as far on: nothing changes")
            << qint64(10'000) << noon + 15 << (noon + 15) * 1000;
        // 10.6 s after 12:00:05 the clock stands at 12:00:15.6. A reading of 12:00:16 is ahead of
        // that and replaces it, while 12:00:15 in the first row is behind and leaves the .6 in
        // place.
        QTest::newRow("0.4 s ahead: a reply that trailed less, taken")
            << qint64(10'600) << noon + 16 << (noon + 16) * 1000;
        QTest::newRow("1.6 s behind: the service's clock was set back, taken")
            << qint64(10'600) << noon + 14 << (noon + 14) * 1000;
    }
    void keepsTheReadingThatTrailsTheServiceLeast() {
        QFETCH(qint64, elapsedMilliseconds);
        QFETCH(qint64, readSeconds);
        QFETCH(qint64, expectedMilliseconds);
        VirtualClock device;
        ServiceClock clock;
        clock.noteServiceTime(noon + 5);
        device.advance(std::chrono::milliseconds(elapsedMilliseconds));
        clock.noteServiceTime(readSeconds);
        QCOMPARE(clock.nowMilliseconds(), expectedMilliseconds);
    }

    void takesNoTimeNoServiceCanHave_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the epoch") << qint64(0) << false;
        QTest::newRow("before it") << qint64(-86400) << false;
        QTest::newRow("last second of 2019") << qint64(1'577'836'799) << false;
        // The accepted range runs from the start of 2020 up to, but not including, the start of
        // 2100. Within it even a jump of decades from the earlier reading is taken.
        QTest::newRow("first second of 2020") << qint64(1'577'836'800) << true;
        QTest::newRow("last second of 2099") << qint64(4'102'444'799) << true;
        QTest::newRow("first second of 2100") << qint64(4'102'444'800) << false;
        // A thousand times this does not fit in qint64, so the range has to be checked before
        // seconds become milliseconds.
        QTest::newRow("the end of time") << std::numeric_limits<qint64>::max() << false;
        QTest::newRow("the start of time") << std::numeric_limits<qint64>::min() << false;
    }
    void takesNoTimeNoServiceCanHave() {
        QFETCH(qint64, seconds);
        QFETCH(bool, taken);
        VirtualClock device;
        LogCapture log;
        ServiceClock clock;
        // A good reading first, so that a refused one shows as a time left unchanged.
        clock.noteServiceTime(noon + 5);
        clock.noteServiceTime(seconds);
        // The product is worked out only for accepted rows; for the two extreme ones it would
        // overflow.
        QCOMPARE(clock.nowMilliseconds(), taken ? seconds * 1000 : (noon + 5) * 1000);
        QCOMPARE(log.linesStartingWith("Ignoring a service time no service can have").size(),
                 taken ? 0 : 1);
    }

    void aDateThatDoesNotReadIsLoggedAndLeft() {
        VirtualClock device;
        LogCapture log;
        ServiceClock clock;
        clock.noteReply(dated("Tue, 22 Dec 2026 12:00:05 GMT"));
        // 23 December 2026 is a Wednesday, so the hour is all that is wrong.
        clock.noteReply(dated("Wed, 23 Dec 2026 25:00:00 GMT"));
        // This date is well formed and does parse; the range check refuses it, which is why its
        // log line gives seconds instead of the text.
        clock.noteReply(dated("Fri, 31 Dec 9999 23:59:59 GMT"));
        QCOMPARE(clock.nowMilliseconds(), (noon + 5) * 1000);
        // The whole list is compared, so the accepted first reply must not log a debug line
        // either.
        QCOMPARE(log.debugLines(),
                 QStringList({"Ignoring a reply's Date that does not read: Wed, 23 Dec 2026 "
                              "25:00:00 GMT",
                              "Ignoring a service time no service can have: 253402300799"}));
    }
};

QTEST_GUILESS_MAIN(ServiceClockTest)
#include "service_clock_test.moc"
