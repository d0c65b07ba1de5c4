/*
 * Checks the two texts a DecayInfo gives for an expiry in Unix seconds: the countdown against a
 * clock value that the caller passes in, and the expiry date in Thai time. Cases come in pairs,
 * where a slot ending in _data fills the rows and the slot of the same name fetches them by column
 * name, so both must agree on names and types. The rows sit at unit boundaries and at the limits
 * of 64 bits. The last test also changes the TZ variable of the process and puts it back.
 */
#include "models/decay_info.h"

#include <QTest>
#include <limits>

class DecayInfoTest : public QObject {
    Q_OBJECT

private slots:
    // A smaller unit is shown even when it is zero: 60 s gives 1 minute 0 seconds, and 3600 s
    // gives 1 hour 0 minutes. From one hour on the seconds are dropped.
    void countsDownInItsTwoLargestUnits_data() {
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<QString>("text");
        QTest::newRow("expires now") << qint64(0) << "หมดอายุแล้ว";
        QTest::newRow("expired") << qint64(-30) << "หมดอายุแล้ว";
        QTest::newRow("one second") << qint64(1) << "เหลือ 1 วิ.";
        QTest::newRow("59 s") << qint64(59) << "เหลือ 59 วิ.";
        QTest::newRow("60 s") << qint64(60) << "เหลือ 1 นาที 0 วิ.";
        QTest::newRow("61 s") << qint64(61) << "เหลือ 1 นาที 1 วิ.";
        QTest::newRow("3600 s") << qint64(3600) << "เหลือ 1 ชม. 0 นาที";
        QTest::newRow("3661 s") << qint64(3661) << "เหลือ 1 ชม. 1 นาที";
        // 90061 is 86400 + 3600 + 60 + 1, so all four units are 1 and the text must stop after the
        // hour.
        QTest::newRow("1 d 1 h 1 min 1 s") << qint64(90061) << "เหลือ 1 วัน 1 ชม.";
        // One second short of 13 days: the rest is cut off, not rounded up, and stays at 12 days
        // 23 hours.
        QTest::newRow("12 d 23 h 59 min") << qint64(12 * 86400 + 86399) << "เหลือ 12 วัน 23 ชม.";
    }
    void countsDownInItsTwoLargestUnits() {
        QFETCH(qint64, remaining);
        QFETCH(QString, text);
        const qint64 now = 1'797'940'800;
        const DecayInfo info("t", "n", "s", now + remaining, now);
        QCOMPARE(info.countdown(now), text);
    }

    void farApartTheCountdownSaturates_data() {
        QTest::addColumn<qint64>("expiresAt");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<QString>("text");
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        constexpr qint64 least = std::numeric_limits<qint64>::min();
        // The true difference does not fit in qint64, so the countdown stops at the largest value,
        // 9223372036854775807 s. That is 106751991167300 days and 55807 s over, which is 15 full
        // hours.
        QTest::newRow("latest expiry, earliest clock")
            << most << least << "เหลือ 106751991167300 วัน 15 ชม.";
        // Here the difference passes the limit by a single second, and the text is the same as for
        // the widest gap.
        QTest::newRow("latest expiry, clock before 1970")
            << most << qint64(-1) << "เหลือ 106751991167300 วัน 15 ชม.";
        // Subtracting the clock from the smallest expiry would go below the range. A wrapped
        // result would be positive and look like time left.
        QTest::newRow("earliest expiry") << least << qint64(1'797'940'800) << "หมดอายุแล้ว";
    }
    void farApartTheCountdownSaturates() {
        QFETCH(qint64, expiresAt);
        QFETCH(qint64, now);
        QFETCH(QString, text);
        QCOMPARE(DecayInfo("t", "n", "s", expiresAt, now).countdown(now), text);
    }

    void withoutExpiry() {
        const DecayInfo info("t", "n", "s", std::nullopt, 100);
        QCOMPARE(info.countdown(100), QString("ยังไม่มีวันหมดอายุ"));
        QCOMPARE(info.expiryText(), QString("—"));
    }

    void writesTheExpiryInThaiTime_data() {
        QTest::addColumn<qint64>("expiresAt");
        QTest::addColumn<QString>("text");
        QTest::newRow("epoch") << qint64(0) << "01/01/1970 07:00";
        // 5 March 2025 00:30 UTC
        QTest::newRow("leading zeros") << qint64(1741134600) << "05/03/2025 07:30";
        // 31 December 2025 17:00 UTC is already the new year in Thailand.
        QTest::newRow("crosses the year") << qint64(1767200400) << "01/01/2026 00:00";
        // The last second of the year 9999 in UTC. Seven hours later the year has five digits,
        // which the text must show in full.
        QTest::newRow("year 10000") << qint64(253402300799) << "01/01/10000 06:59";
        // An expiry that no date can represent gives the same dash as a missing one.
        QTest::newRow("past every date") << std::numeric_limits<qint64>::max() << "—";
        QTest::newRow("before every date") << std::numeric_limits<qint64>::min() << "—";
    }
    void writesTheExpiryInThaiTime() {
        QFETCH(qint64, expiresAt);
        QFETCH(QString, text);
        QCOMPARE(DecayInfo("t", "n", "s", expiresAt, 0).expiryText(), text);
    }

    void ignoresTheDeviceZone() {
        const QByteArray saved = qgetenv("TZ");
        for (const char* zone : {"America/Los_Angeles", "Asia/Tokyo", "UTC"}) {
            qputenv("TZ", zone);
            // The C library rereads TZ when tzset is called, so the call has to follow each change
            // of the variable.
            tzset();
            QCOMPARE(DecayInfo("t", "n", "s", 1741134600, 0).expiryText(),
                     QString("05/03/2025 07:30"));
        }
        // A null array means that TZ was not set at all, so it is removed again and not left
        // behind as an empty value.
        if (saved.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", saved);
        tzset();
    }
};

QTEST_GUILESS_MAIN(DecayInfoTest)
#include "decay_info_test.moc"
