/*
 * Checks the state behind the decay card: its countdown text and colour, its loads, and the lines
 * of its details sheet. Each test builds a virtual clock, then a scripted service, then the card,
 * whose constructor starts the first load. That load stays suspended until the test calls answer()
 * or fail(), which also run the queued events, so the card has taken the outcome when they return.
 * Time passes only through clock.advance(), which drives both the countdown and the reload each
 * minute. AppLifecycle is shared by the whole process and is set back to resumed after each test.
 */
#include "platform/app_lifecycle.h"
#include "platform/completion.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "support/property_change_spy.h"
#include "support/virtual_clock.h"
#include "views/decay/decay_card_state.h"

#include <QSignalSpy>
#include <QTest>
#include <limits>

using namespace std::chrono_literals;

namespace {

// The service's clock, far from the device's own: the countdown must follow the service.
constexpr qint64 serverNow = 1'741'134'600; // 2025-03-05 00:30 UTC

// The service time is fixed at serverNow, so the seconds left at the answer are expiresAt minus
// serverNow. nullopt stands for a tribe without an expiry, which differs from having no tribe at
// all.
DecayInfo info(std::optional<qint64> expiresAt) {
    return DecayInfo("t-1", "ชนเผ่าหมาป่า", "s-9", expiresAt, serverNow);
}

// The service side of the card: every call waits until the test answers it.
class ScriptedDecayService {
public:
    // Shared by the test and the suspended coroutine. result or fails must be set before answered
    // completes, because the coroutine reads them as soon as it resumes.
    struct Call {
        std::shared_ptr<Completion> answered = Completion::create();
        std::optional<DecayInfo> result;
        bool fails = false;
    };

    // Calls still waiting end as failures, so that no suspended load outlives the test.
    ~ScriptedDecayService() {
        for (const auto& call : m_calls)
            if (!call->answered->isComplete()) {
                // Failing is the one outcome that needs no result, and it has to be marked before
                // completing.
                call->fails = true;
                call->answered->complete();
            }
        // Lets the resumed loads run to their end while the calls still exist. The card is
        // declared after the service in each test, so it has already gone by now.
        VirtualClock::drainEvents();
    }

    // The returned function keeps a plain pointer to this service, so the service must outlive the
    // card that calls it. Each invocation appends one call, and that is what callCount() counts,
    // answered or not.
    DecayCardState::Fetch fetch() {
        return [this] { return serve(m_calls.emplace_back(std::make_shared<Call>())); };
    }
    int callCount() const { return int(m_calls.size()); }

    // Settles the oldest waiting call, then drains events so that the card holds the result before
    // the next check.
    void answer(std::optional<DecayInfo> result) {
        Call& call = next();
        call.result = std::move(result);
        call.answered->complete();
        VirtualClock::drainEvents();
    }
    void fail() {
        Call& call = next();
        call.fails = true;
        call.answered->complete();
        VirtualClock::drainEvents();
    }

private:
    // Calls are searched in the order they were made. With none waiting there is nothing to
    // return, so qFatal ends the whole test program: a test must not answer before the card has
    // asked.
    Call& next() {
        for (const auto& call : m_calls)
            if (!call->answered->isComplete())
                return *call;
        qFatal("no call waits for an answer");
    }

    // The call is taken by value on purpose: the coroutine frame then owns a share of it, which
    // stays valid across the suspension however m_calls grows or ends.
    static QCoro::Task<std::optional<DecayInfo>> serve(std::shared_ptr<Call> call) {
        co_await call->answered->wait();
        // The exception leaves through the task to whoever awaits it, as a failed request would.
        if (call->fails)
            throw StateError("กรุณาเข้าสู่ระบบใหม่");
        std::optional<DecayInfo> result = call->result;
        co_return result;
    }

    std::vector<std::shared_ptr<Call>> m_calls;
};

} // namespace

class DecayCardTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after a failed test too, so a card in the next test does not start in the background.
    void cleanup() { AppLifecycle::instance().setResumed(true); }

    void startsCollapsedAndLoading() {
        VirtualClock clock;
        ScriptedDecayService service;
        DecayCardState card(service.fetch());
        // The load starts inside the constructor; no event has to run first.
        QCOMPARE(service.callCount(), 1);
        QVERIFY(!card.isExpanded());
        QVERIFY(card.isChipShown());
        QVERIFY(card.isLoading());
        QCOMPARE(card.statusText(), QString("กำลังโหลดข้อมูล…"));
        QCOMPARE(card.statusColor(), QString("#B45309"));
        card.toggleExpanded();
        QVERIFY(card.isExpanded());
        QVERIFY(!card.isChipShown());
    }

    void countsDownOnTheServiceClock() {
        // The device's clock is days away from the service's.
        VirtualClock clock;
        ScriptedDecayService service;
        DecayCardState card(service.fetch());
        service.answer(info(serverNow + 62));
        QCOMPARE(card.now(), serverNow);
        QCOMPARE(card.statusText(), QString("เหลือ 1 นาที 2 วิ."));

        // Attached after the answer, so the changes made by the first load are not in the count.
        PropertyChangeSpy redraws(&card);
        // Whole seconds only: after 1.5 s one second has gone.
        clock.advance(1500ms);
        QCOMPARE(card.statusText(), QString("เหลือ 1 นาที 1 วิ."));
        // Throws the device's wall clock back to zero in mid-count. The text must not jump, which
        // shows that the countdown measures elapsed time and not the device's date.
        clock.setWallMicroseconds(0);
        // Together with the first 1.5 s this makes 61 s, so 62 - 61 = 1 second is left. The reload
        // began at 60 s and is still unanswered.
        clock.advance(59'500ms);
        // One redraw a second, and one when the minute's reload started.
        QCOMPARE(redraws.count(), 61 + 1);
        QVERIFY(card.isLoading());
        QCOMPARE(card.statusText(), QString("เหลือ 1 วิ."));
        QCOMPARE(card.statusColor(), QString("#B45309"));
        QVERIFY(!card.isExpired());
        // The last second passes: at zero left the text, the colour and isExpired() change
        // together.
        clock.advance(1s);
        QCOMPARE(card.statusText(), QString("หมดอายุแล้ว"));
        QCOMPARE(card.statusColor(), QString("#DC2626"));
        QVERIFY(card.isExpired());
    }

    void aCountdownInLargerUnitsWakesTheCardOnlyWhenItChanges_data() {
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The 30 spare seconds are not shown. After 30 s exactly 2 days 3 hours are left and the
        // text still holds; one second later the hour drops to 2.
        QTest::newRow("days") << qint64(2 * 86400 + 3 * 3600 + 30) << "เหลือ 2 วัน 3 ชม."
                              << "เหลือ 2 วัน 2 ชม.";
        // The same edge one unit lower: 3 h 0 min holds through 30 s, and at 31 s the remainder of
        // 10799 s reads 2 h 59 min.
        QTest::newRow("hours") << qint64(3 * 3600 + 30) << "เหลือ 3 ชม. 0 นาที"
                               << "เหลือ 2 ชม. 59 นาที";
    }
    void aCountdownInLargerUnitsWakesTheCardOnlyWhenItChanges() {
        QFETCH(qint64, remaining);
        QFETCH(QString, before);
        QFETCH(QString, after);
        VirtualClock clock;
        ScriptedDecayService service;
        DecayCardState card(service.fetch());
        service.answer(info(serverNow + remaining));
        QCOMPARE(card.statusText(), before);
        // Read after the answer, so that timers fired while loading are not counted against the
        // countdown.
        const quint64 firings = clock.firings();
        clock.advance(30s);
        QCOMPARE(clock.firings(), firings);
        QCOMPARE(card.statusText(), before);
        // Exactly one firing is allowed here: the card sleeps until its text is due to change, not
        // once a second.
        clock.advance(1s);
        QCOMPARE(clock.firings(), firings + 1);
        QCOMPARE(card.statusText(), after);
    }

    void eachChangeAnnouncesOnlyWhatItMoves() {
        VirtualClock clock;
        ScriptedDecayService service;
        DecayCardState card(service.fetch());
        // The spies are attached while the first load is already running, so loads will count only
        // its end.
        QSignalSpy loads(&card, &DecayCardState::loadingChanged);
        QSignalSpy infos(&card, &DecayCardState::infoChanged);
        QSignalSpy texts(&card, &DecayCardState::statusTextChanged);
        QSignalSpy colours(&card, &DecayCardState::statusColorChanged);
        QSignalSpy expiries(&card, &DecayCardState::expiryLineChanged);
        QSignalSpy folds(&card, &DecayCardState::expandedChanged);
        service.answer(info(serverNow + 2));
        QCOMPARE(loads.count(), 1);
        QCOMPARE(infos.count(), 1);
        QCOMPARE(texts.count(), 1);
        QCOMPARE(expiries.count(), 1);
        // Loading and counting down share the amber colour, so going from one to the other must
        // not announce a change.
        QCOMPARE(colours.count(), 0);

        clock.advance(1s);
        QCOMPARE(texts.count(), 2);
        QCOMPARE(colours.count(), 0);
        // The second of the two seconds is used up: the text turns to expired, and only now does
        // the colour change.
        clock.advance(1s);
        QCOMPARE(texts.count(), 3);
        QCOMPARE(colours.count(), 1);
        // Expired, the text stays as it is.
        clock.advance(3s);
        QCOMPARE(texts.count(), 3);
        QCOMPARE(infos.count(), 1);
        QCOMPARE(expiries.count(), 1);
        QCOMPARE(folds.count(), 0);
        card.toggleExpanded();
        QCOMPARE(folds.count(), 1);
        QCOMPARE(texts.count(), 3);
    }

    void aServiceTimeNoServiceCanHaveIsNotTaken() {
        VirtualClock clock;
        ScriptedDecayService service;
        DecayCardState card(service.fetch());
        // The largest 64-bit value; merely turning it into milliseconds would overflow, so the
        // card has to reject it before calculating with it.
        constexpr qint64 latest = std::numeric_limits<qint64>::max();
        service.answer(DecayInfo("t-1", "ชนเผ่าหมาป่า", "s-9", serverNow, latest));
        clock.advance(2s);
        // For want of the service's clock, the device's.
        QCOMPARE(card.now(), clock.nowMilliseconds() / 1000);
        // The expiry given was serverNow, and the virtual clock, used in its place, reads later
        // than that.
        QVERIFY(card.isExpired());
        QCOMPARE(card.statusText(), QString("หมดอายุแล้ว"));
    }

    void withoutDataItDoesNotRedraw() {
        VirtualClock clock;
        ScriptedDecayService service;
        DecayCardState card(service.fetch());
        // An empty answer is a load that succeeded and found no tribe, so it gets its own text and
        // not the failure message.
        service.answer(std::nullopt);
        QVERIFY(!card.hasInfo());
        QVERIFY(!card.isLoading());
        QCOMPARE(card.statusText(), QString("ไม่พบข้อมูลชนเผ่า"));
        QCOMPARE(card.statusColor(), QString("#B45309"));
        PropertyChangeSpy redraws(&card);
        // Stops one second short of the reload, whose loading change would count as a redraw.
        clock.advance(59s);
        QCOMPARE(redraws.count(), 0);
    }

    void aFailedLoadDiscardsTheDataAndShowsOnePlainMessage() {
        VirtualClock clock;
        LogCapture log;
        ScriptedDecayService service;
        DecayCardState card(service.fetch());
        service.answer(info(serverNow + 3600));
        QVERIFY(card.hasInfo());
        // Brings the reload due; 3600 - 60 = 3540 seconds are left, which is 59 minutes 0 seconds.
        clock.advance(60s);
        QCOMPARE(service.callCount(), 2);
        // While the reload runs the card keeps counting with the data it has.
        QCOMPARE(card.statusText(), QString("เหลือ 59 นาที 0 วิ."));
        // The exception's own text goes to the log, checked below, while the card shows one fixed
        // message and drops the data it had.
        service.fail();
        QVERIFY(!card.hasInfo());
        QVERIFY(!card.isLoading());
        QCOMPARE(card.statusText(), QString("โหลดข้อมูล Decay ไม่สำเร็จ"));
        QCOMPARE(card.expiryLine(), QString());
        QVERIFY(!card.details());
        QCOMPARE(log.linesStartingWith("Error loading decay info: "),
                 QStringList{"Error loading decay info: Bad state: กรุณาเข้าสู่ระบบใหม่"});

        // A failure does not block later loads, and the new answer replaces the message.
        card.reload();
        service.answer(info(serverNow + 10));
        QCOMPARE(card.statusText(), QString("เหลือ 10 วิ."));
    }

    void loadsNeverOverlap() {
        VirtualClock clock;
        ScriptedDecayService service;
        DecayCardState card(service.fetch());
        // The first load is still waiting, so this request, the minute's reload and the return to
        // the foreground are each dropped without adding a call.
        card.reload();
        clock.advance(60s);
        QCOMPARE(service.callCount(), 1);
        AppLifecycle::instance().setResumed(false);
        AppLifecycle::instance().setResumed(true);
        QCOMPARE(service.callCount(), 1);
        service.answer(std::nullopt);
        // With the load answered, the same request goes through.
        card.reload();
        QCOMPARE(service.callCount(), 2);
    }

    void aLoadThatFailedIsTriedAgainWhenTheLinkIsBack() {
        VirtualClock clock;
        ScriptedDecayService service;
        Broadcast<bool> link;
        DecayCardState card(service.fetch());
        card.followLink(link);
        // The first value only tells the card where the link stands; it is no return, even though
        // it is true.
        link.publish(true);
        service.fail();
        // Up all along: nothing came back, so nothing is tried before the minute's reload.
        VirtualClock::drainEvents();
        QCOMPARE(service.callCount(), 1);

        // A return needs a false followed by a true. As the last load failed, it triggers one new
        // load at once, without waiting for the minute.
        link.publish(false);
        link.publish(true);
        VirtualClock::drainEvents();
        QCOMPARE(service.callCount(), 2);
        service.answer(info(serverNow + 61));
        QCOMPARE(card.statusText(), QString("เหลือ 1 นาที 1 วิ."));

        // After a load that succeeded, the link's return loads nothing.
        link.publish(false);
        link.publish(true);
        VirtualClock::drainEvents();
        QCOMPARE(service.callCount(), 2);
    }

    void aLoadRunningWhenTheLinkCameBackIsTriedOnceMoreIfItFails() {
        VirtualClock clock;
        ScriptedDecayService service;
        Broadcast<bool> link;
        DecayCardState card(service.fetch());
        card.followLink(link);
        // The link returns during a load. No second load starts beside it, but the return is
        // remembered.
        link.publish(false);
        link.publish(true);
        VirtualClock::drainEvents();
        QCOMPARE(service.callCount(), 1);
        // The failure uses up the remembered return: the retry starts within this call, so the
        // count is already 2 and the card is loading again.
        service.fail();
        QCOMPARE(service.callCount(), 2);
        QVERIFY(card.isLoading());
        // Only once: a second failure waits for the minute's reload.
        service.fail();
        QCOMPARE(service.callCount(), 2);
        QCOMPARE(card.statusText(), QString("โหลดข้อมูล Decay ไม่สำเร็จ"));
    }

    void reloadsEveryMinuteOnlyInTheForeground() {
        VirtualClock clock;
        ScriptedDecayService service;
        DecayCardState card(service.fetch());
        // An expiry a whole day away keeps the countdown from running out during the test.
        service.answer(info(serverNow + 86400));
        clock.advance(59s);
        QCOMPARE(service.callCount(), 1);
        clock.advance(1s);
        QCOMPARE(service.callCount(), 2);
        service.answer(info(serverNow + 86400));

        AppLifecycle::instance().setResumed(false);
        // Three minutes in the background pass without a load.
        clock.advance(180s);
        QCOMPARE(service.callCount(), 2);

        // Coming back loads once and at once, however many reloads were skipped.
        AppLifecycle::instance().setResumed(true);
        QCOMPARE(service.callCount(), 3);
        service.answer(info(serverNow + 86400));
        clock.advance(60s);
        QCOMPARE(service.callCount(), 4);
    }

    void disposalStopsEverything() {
        VirtualClock clock;
        ScriptedDecayService service;
        auto card = std::make_unique<DecayCardState>(service.fetch());
        // Loading, only the reload runs: there is no countdown to move yet.
        QCOMPARE(clock.activeTimerCount(), 1);
        card.reset();
        QCOMPARE(clock.activeTimerCount(), 0);
        // The load that was running ends after the card has gone.
        service.answer(info(serverNow + 10));
        // A card still listening to the lifecycle would load again here and raise the count to 2.
        AppLifecycle::instance().setResumed(false);
        AppLifecycle::instance().setResumed(true);
        QCOMPARE(service.callCount(), 1);
    }

    void showsTheExpiryInThaiTime_data() {
        QTest::addColumn<bool>("hasExpiry");
        QTest::addColumn<qint64>("expiresAt");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("cardLine");
        QTest::addColumn<QString>("sheetCountdown");
        QTest::addColumn<QString>("sheetExpiry");
        // The flag is false, so the 0 beside it is not used. The card leaves its line empty, while
        // the sheet shows a dash.
        QTest::newRow("no expiry") << false << qint64(0) << "ยังไม่มีวันหมดอายุ"
                                   << "#B45309"
                                   << ""
                                   << "Decay สิ่งก่อสร้าง: ยังไม่มีวันหมดอายุ"
                                   << "วันหมดอายุ: — (เวลาไทย)";
        // Zero is a real instant and not a missing value: midnight UTC on 1 January 1970, which is
        // 07:00 in Thailand at UTC+7.
        QTest::newRow("expiresAt 0") << true << qint64(0) << "หมดอายุแล้ว"
                                     << "#DC2626"
                                     << "หมดอายุ: 01/01/1970 07:00 (ไทย)"
                                     << "Decay สิ่งก่อสร้าง: หมดอายุแล้ว"
                                     << "วันหมดอายุ: 01/01/1970 07:00 (เวลาไทย)";
        // The boundary: with zero seconds left the decay already counts as expired.
        QTest::newRow("expires now") << true << serverNow << "หมดอายุแล้ว"
                                     << "#DC2626"
                                     << "หมดอายุ: 05/03/2025 07:30 (ไทย)"
                                     << "Decay สิ่งก่อสร้าง: หมดอายุแล้ว"
                                     << "วันหมดอายุ: 05/03/2025 07:30 (เวลาไทย)";
        // 90061 s is 1 day, 1 hour, 1 minute and 1 second, of which only the two largest units are
        // shown. Added to 07:30 Thai time on the 5th it gives 08:31 on the 6th.
        QTest::newRow("a day and more") << true << serverNow + 90061 << "เหลือ 1 วัน 1 ชม."
                                        << "#B45309"
                                        << "หมดอายุ: 06/03/2025 08:31 (ไทย)"
                                        << "Decay สิ่งก่อสร้าง: เหลือ 1 วัน 1 ชม."
                                        << "วันหมดอายุ: 06/03/2025 08:31 (เวลาไทย)";
    }
    void showsTheExpiryInThaiTime() {
        QFETCH(bool, hasExpiry);
        QFETCH(qint64, expiresAt);
        QFETCH(QString, status);
        QFETCH(QString, color);
        QFETCH(QString, cardLine);
        QFETCH(QString, sheetCountdown);
        QFETCH(QString, sheetExpiry);
        VirtualClock clock;
        ScriptedDecayService service;
        DecayCardState card(service.fetch());
        // The table holds plain columns, so the optional is put together here from the flag and
        // the value.
        service.answer(info(hasExpiry ? std::optional(expiresAt) : std::nullopt));
        QCOMPARE(card.statusText(), status);
        QCOMPARE(card.statusColor(), color);
        QCOMPARE(card.expiryLine(), cardLine);
        const std::optional<DecayDetails> details = card.details();
        QVERIFY(details);
        QCOMPARE(details->countdownLine, sheetCountdown);
        QCOMPARE(details->expiryLine, sheetExpiry);
    }

    void theDetailsSheetIsComputedWhenOpened() {
        VirtualClock clock;
        ScriptedDecayService service;
        DecayCardState card(service.fetch());
        service.answer(info(serverNow + 3661));
        // At 60 s the reload starts, and it waits one second for the answer below.
        clock.advance(61s);
        service.answer(info(serverNow + 3661));
        clock.advance(5s);
        // The reload restarted the count from the service's clock at its answer.
        const std::optional<DecayDetails> details = card.details();
        QVERIFY(details);
        QCOMPARE(details->title, QString("ข้อมูลชนเผ่า (TRIBE)"));
        QCOMPARE(details->tribeName, QString("ชนเผ่าหมาป่า"));
        QCOMPARE(details->tribeIdLine, QString("Tribe ID: t-1"));
        QCOMPARE(details->serverIdLine, QString("Server ID: s-9"));
        QCOMPARE(details->countdownLine, QString("Decay สิ่งก่อสร้าง: เหลือ 1 ชม. 0 นาที"));
        QCOMPARE(details->note, QString("ข้อมูลจากเกมของเผ่าที่เข้าใช้งานล่าสุด"));
        QCOMPARE(card.tribeName(), QString("ชนเผ่าหมาป่า"));
    }
};

QTEST_GUILESS_MAIN(DecayCardTest)
#include "decay_card_test.moc"
