/*
 * Covers how one history entry turns into the texts of a list row, and how PointsHistoryState
 * loads its entries. ScriptedHistory stands in for the call: the state asks through fetch() when
 * it is constructed, and the coroutine it gets waits at a gate until the test calls answer() or
 * fail(). Both set the outcome, open the gate and drain the events, so the state can be checked as
 * soon as they return. Dates are shown in local time, which is why the zone is fixed for the whole
 * program.
 */
#include "platform/completion.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "support/virtual_clock.h"
#include "views/points_history/points_history_state.h"

#include <QSignalSpy>
#include <QTest>
#include <ctime>

namespace {

// The device is in Thailand (UTC+7, no daylight saving) before anything reads the local zone.
const bool thaiZone = [] {
    // POSIX writes the offset with the opposite sign, so "ICT-7" means seven hours ahead of UTC;
    // tzset() makes the C library read it.
    qputenv("TZ", "ICT-7");
    tzset();
    return true;
}();

// The points-history call, answered by the test.
class ScriptedHistory {
public:
    // The returned function captures this object, so a ScriptedHistory has to outlive any state
    // that may still call it; the tests declare it before the sheet.
    PointsHistoryState::Fetch fetch() {
        return [this](QString eosId) {
            m_askedFor.append(eosId);
            return serve(m_gate, m_entries, m_fails);
        };
    }
    const QStringList& askedFor() const { return m_askedFor; }

    // The entries have to be stored before the gate opens, since the waiting coroutine may read
    // them as soon as it resumes.
    void answer(QList<Json> entries) {
        *m_entries = std::move(entries);
        m_gate->complete();
        VirtualClock::drainEvents();
    }
    void fail() {
        *m_fails = true;
        m_gate->complete();
        VirtualClock::drainEvents();
    }

private:
    // Static, with shared pointers taken by value: they are copied into the coroutine's frame, so
    // a suspended call keeps its gate and results alive without relying on `this`.
    static QCoro::Task<QList<Json>> serve(std::shared_ptr<Completion> gate,
                                          std::shared_ptr<QList<Json>> entries,
                                          std::shared_ptr<bool> fails) {
        co_await gate->wait();
        // Thrown only after the wait, so the failure reaches the state after its constructor has
        // finished, as a failed network call would.
        if (*fails)
            throw NotInitializedError("API_BASE_URL is not loaded");
        // A copy, so the shared list still holds the entries for a further call.
        QList<Json> answer = *entries;
        co_return answer;
    }

    std::shared_ptr<Completion> m_gate = Completion::create();
    std::shared_ptr<QList<Json>> m_entries = std::make_shared<QList<Json>>();
    std::shared_ptr<bool> m_fails = std::make_shared<bool>(false);
    QStringList m_askedFor;
};

} // namespace

class PointsHistorySheetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(thaiZone); }

    void showsAnAward_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("total");
        const QString green = "#047857", red = "#DC2626";
        // The trailing Z marks UTC, so 10:15:30 is shown as 17:15:30 in the test's zone.
        QTest::newRow("a gain") << QByteArray(
                                       R"({"points_added":1500,"total_points":12000,"reason":"โบนัส",
                              "createdAt":"2026-12-22T10:15:30.000Z"})")
                                << "+1,500" << green << "โบนัส"
                                << "22/12/2026 17:15:30"
                                << "12,000";
        // An absent reason gets the default text and an absent date stays empty. The minus sign
        // comes with the number; only gains have a sign added.
        QTest::newRow("a loss") << QByteArray(R"({"points_added":-1500,"total_points":-2500})")
                                << "-1,500" << red << "สะสมแต้มการ์ดออนไลน์"
                                << ""
                                << "-2,500";
        QTest::newRow("zero is a gain")
            << QByteArray(R"({"points_added":0})") << "+0" << green << "สะสมแต้มการ์ดออนไลน์"
            << ""
            << "0";
        QTest::newRow("nothing at all") << QByteArray("{}") << "+0" << green << "สะสมแต้มการ์ดออนไลน์"
                                        << ""
                                        << "0";
        // A member that is present but null has to read the same as one that is absent.
        QTest::newRow("null members")
            << QByteArray(R"({"points_added":null,"reason":null,"createdAt":null})") << "+0"
            << green << "สะสมแต้มการ์ดออนไลน์"
            << ""
            << "0";
        // Without a zone the time is taken as local already, so the hour does not shift by seven.
        QTest::newRow("a local date-time")
            << QByteArray(R"({"points_added":2,"createdAt":"2026-01-02 03:04:05"})") << "+2"
            << green << "สะสมแต้มการ์ดออนไลน์"
            << "02/01/2026 03:04:05"
            << "0";
        QTest::newRow("a date that is not one")
            << QByteArray(R"({"points_added":2,"createdAt":"เมื่อวาน"})") << "+2" << green
            << "สะสมแต้มการ์ดออนไลน์"
            << "เมื่อวาน"
            << "0";
        // Values of the wrong type are not converted: the text "5" counts as 0, and the numbers 7
        // and 8 give the default reason and no date.
        QTest::newRow("members of other types")
            << QByteArray(R"({"points_added":"5","reason":7,"createdAt":8})") << "+0" << green
            << "สะสมแต้มการ์ดออนไลน์"
            << ""
            << "0";
    }
    void showsAnAward() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, points);
        QFETCH(QString, color);
        QFETCH(QString, reason);
        QFETCH(QString, date);
        QFETCH(QString, total);
        const PointsHistoryRowDisplay row =
            PointsHistoryRowDisplay::from(Json::parse(entry.toStdString()));
        QCOMPARE(row.pointsText, points);
        QCOMPARE(row.pointsColor, color);
        QCOMPARE(row.reason, reason);
        QCOMPARE(row.dateText, date);
        QCOMPARE(row.totalText, total);
    }

    void loadsOnceAndCountsTheEntries() {
        ScriptedHistory history;
        PointsHistoryState sheet("eos-7", history.fetch());
        QCOMPARE(history.askedFor(), QStringList{"eos-7"});
        QVERIFY(sheet.isLoading());
        // While loading, the list has no rows yet but must not count as empty, or the empty state
        // would show before the answer.
        QVERIFY(!sheet.isEmpty());
        QCOMPARE(sheet.countLine(), QString());

        // Attached after construction, so the count covers the answer alone: the rows and the end
        // of loading have to arrive in one signal.
        QSignalSpy changes(&sheet, &PointsHistoryState::historyChanged);
        // The bare 7 still becomes a row, so the count line says 3.
        history.answer({Json{{"points_added", 3}}, Json{{"points_added", -1}}, Json(7)});
        QCOMPARE(changes.count(), 1);
        QVERIFY(!sheet.isLoading());
        QVERIFY(!sheet.isEmpty());
        QCOMPARE(sheet.countLine(), QString("ทั้งหมด 3 รายการล่าสุด"));
        QCOMPARE(sheet.rows().size(), 3);
        QCOMPARE(sheet.rows()[0].pointsText, QString("+3"));
        QCOMPARE(sheet.rows()[1].pointsText, QString("-1"));
        // The same rows wrapped as QVariants; the loss at index 1 keeps its red.
        const QVariantList values = sheet.rowValues();
        QCOMPARE(values.size(), 3);
        QCOMPARE(values[1].value<PointsHistoryRowDisplay>().pointsColor, QString("#DC2626"));
        QCOMPARE(history.askedFor().size(), 1);
    }

    void anEmptyListShowsTheEmptyState() {
        ScriptedHistory history;
        PointsHistoryState sheet("eos-7", history.fetch());
        history.answer({});
        QVERIFY(!sheet.isLoading());
        QVERIFY(sheet.isEmpty());
        // An empty list gives no count line at all, rather than one that says 0.
        QCOMPARE(sheet.countLine(), QString());
    }

    void aFailedCallIsLoggedAndShowsTheEmptyState() {
        // Created before the load fails, so that the line is captured.
        LogCapture log;
        ScriptedHistory history;
        PointsHistoryState sheet("eos-7", history.fetch());
        history.fail();
        QVERIFY(sheet.isEmpty());
        // filter() ignores unrelated debug lines, and comparing whole lists also requires the
        // message to appear exactly once.
        QCOMPARE(log.debugLines().filter("Error loading points history: "),
                 QStringList{"Error loading points history: API_BASE_URL is not loaded"});
    }

    // Under the sanitizers (the asan preset) a touch of the closed sheet fails here.
    void aLoadEndingAfterTheSheetClosedChangesNothing() {
        ScriptedHistory history;
        auto sheet = std::make_unique<PointsHistoryState>("eos-7", history.fetch());
        // Destroys the sheet while its load is still waiting at the gate; the answer then resumes
        // a coroutine whose caller is gone.
        sheet.reset();
        history.answer({Json{{"points_added", 3}}});
    }
};

QTEST_GUILESS_MAIN(PointsHistorySheetTest)
#include "points_history_sheet_test.moc"
