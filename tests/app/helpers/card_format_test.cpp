/*
 * Checks the texts the card shows for durations, play time, grouped numbers, clock times and the
 * service's date-times. Nearly all cases are table rows of an input and its exact text, chosen at
 * the points where the format changes. The date-time rows depend on the process time zone, which a
 * static initialiser fixes at UTC+7 before the tests run.
 */
#include "card_format.h"

#include <QTest>
#include <ctime>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// The device is in Thailand (UTC+7, no daylight saving) before anything reads the local zone.
const bool thaiZone = [] {
    // POSIX zone strings count hours west of Greenwich, so the minus sign means seven hours east.
    qputenv("TZ", "ICT-7");
    // Makes the C library take up the changed TZ value.
    tzset();
    return true;
}();

} // namespace

class CardFormatTest : public QObject {
    Q_OBJECT

private slots:
    void formatsDurations_data() {
        QTest::addColumn<qint64>("microseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        // Parts of a second are cut off and not rounded; negative durations are shown as zero.
        QTest::newRow("just below a second") << qint64(999'999) << "00:00:00";
        QTest::newRow("negative") << qint64(-1) << "00:00:00";
        QTest::newRow("a minus hour") << qint64(-3'600'000'000) << "00:00:00";
        // 3661 seconds are 3600 + 60 + 1, one of each unit.
        QTest::newRow("1:01:01") << qint64(3661'000'000) << "01:01:01";
        QTest::newRow("59:59") << qint64(3599'999'999) << "00:59:59";
        QTest::newRow("a day") << qint64(86400'000'000) << "24:00:00";
        // Hours are the largest unit and may grow past two digits: 360000 s / 3600 = 100.
        QTest::newRow("100 hours") << qint64(360000'000'000) << "100:00:00";
    }
    void formatsDurations() {
        QFETCH(qint64, microseconds);
        QFETCH(QString, text);
        QCOMPARE(CardFormat::_formatDuration(std::chrono::microseconds(microseconds)), text);
    }

    void summarisesPlayTime_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0 นาที";
        QTest::newRow("negative") << qint64(-5) << "0 นาที";
        QTest::newRow("one second") << qint64(1) << "1 วินาที";
        QTest::newRow("59 s") << qint64(59) << "59 วินาที";
        QTest::newRow("60 s") << qint64(60) << "1 น. 0 วิ.";
        QTest::newRow("61 s") << qint64(61) << "1 น. 1 วิ.";
        // From one hour on the seconds are dropped, and a minute count of zero is left out as
        // well.
        QTest::newRow("one hour") << qint64(3600) << "1 ชม.";
        QTest::newRow("one hour and a second") << qint64(3601) << "1 ชม.";
        QTest::newRow("one hour one minute") << qint64(3660) << "1 ชม. 1 น.";
        // 90061 = 86400 + 3600 + 60 + 1. The last second is not shown. Once there is a day, zero
        // hours and minutes are written out, as the next row shows.
        QTest::newRow("1 d 1 h 1 min 1 s") << qint64(90061) << "1ว 1ชม 1น";
        QTest::newRow("a day") << qint64(86400) << "1ว 0ชม 0น";
        QTest::newRow("12 d 23 h 59 min") << qint64(12 * 86400 + 86399) << "12ว 23ชม 59น";
    }
    void summarisesPlayTime() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(CardFormat::_formatPlayTimeSummary(seconds), text);
    }

    void groupsThousandsWithAComma_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("three digits") << qint64(999) << "999";
        QTest::newRow("four digits") << qint64(1000) << "1,000";
        QTest::newRow("twelve thousand") << qint64(12000) << "12,000";
        QTest::newRow("seven digits") << qint64(1234567) << "1,234,567";
        QTest::newRow("negative") << qint64(-1500) << "-1,500";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                                 << "9,223,372,036,854,775,807";
        // This value has no positive counterpart in qint64, so code that negates first and then
        // groups the digits would overflow.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min()
                                  << "-9,223,372,036,854,775,808";
    }
    void groupsThousandsWithAComma() {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        const QLocale saved;
        // German groups digits with a dot. Under this default, any formatting that follows the
        // default locale would give "1.000" and fail the row.
        QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(CardFormat::groupThousands(value), text);
        QLocale::setDefault(saved);
    }

    void writesClockTimesWithTwoDigits() {
        QCOMPARE(CardFormat::clockTime(QDateTime(QDate(2026, 12, 22), QTime(8, 5, 9))),
                 QString("08:05:09"));
        QCOMPARE(CardFormat::clockTime(QDateTime(QDate(2026, 12, 22), QTime(23, 59, 0))),
                 QString("23:59:00"));
    }

    void formatsServiceDateTimesInLocalTime_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "";
        // 10:15:30 UTC plus seven hours is 17:15:30; the milliseconds are not shown.
        QTest::newRow("Z is seven hours earlier") << "2026-12-22T10:15:30.123Z"
                                                  << "22/12/2026 17:15:30";
        // 20:00 UTC plus seven hours is 03:00 on the next day, which here also changes the month
        // and the year.
        QTest::newRow("Z across midnight") << "2026-12-31T20:00:00Z"
                                           << "01/01/2027 03:00:00";
        // 01:02:03 at +02:00 is 23:02:03 UTC on 4 March, and seven hours later it is 06:02:03 on 5
        // March.
        QTest::newRow("an offset") << "2026-03-05T01:02:03+02:00"
                                   << "05/03/2026 06:02:03";
        QTest::newRow("no zone is local") << "2026-03-05 01:02:03"
                                          << "05/03/2026 01:02:03";
        // Text that cannot be parsed is returned unchanged, and so is a well-formed date that does
        // not exist, such as 30 February.
        QTest::newRow("not a date-time") << "yesterday"
                                         << "yesterday";
        QTest::newRow("no such day") << "2026-02-30T10:00:00Z"
                                     << "2026-02-30T10:00:00Z";
    }
    void formatsServiceDateTimesInLocalTime() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // The expected texts hold only at UTC+7, so the test refers to the flag that the zone
        // setup returns.
        QVERIFY(thaiZone);
        QCOMPARE(CardFormat::_formatDateTime(text), shown);
    }
};

QTEST_GUILESS_MAIN(CardFormatTest)
#include "card_format_test.moc"
