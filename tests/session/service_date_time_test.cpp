/*
 * Checks that ServiceDateTime::parse turns the service's texts into local times at the right
 * instant, and throws DecodeError for anything else. The run is fixed to a zone seven hours ahead
 * of UTC before any data function builds a local time, so expected values do not depend on the
 * machine.
 */
#include "platform/failure.h"
#include "session/service_date_time.h"

#include <QTest>

class ServiceDateTimeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A zone east of UTC shows whether designators are converted rather than dropped.
        qputenv("TZ", "Asia/Bangkok");
    }

    void parses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime utc(QDate(2026, 12, 22), QTime(10, 15, 30), Qt::UTC);
        QTest::newRow("Z") << "2026-12-22T10:15:30Z" << utc;
        QTest::newRow("fraction") << "2026-12-22T10:15:30.250Z" << utc.addMSecs(250);
        // Digits beyond milliseconds are cut off: .123456 becomes 123 ms.
        QTest::newRow("microseconds") << "2026-12-22T10:15:30.123456Z" << utc.addMSecs(123);
        QTest::newRow("offset") << "2026-12-22T17:15:30+07:00" << utc;
        // 05:15:30 at five hours behind UTC is 10:15:30 UTC.
        QTest::newRow("compact offset") << "2026-12-22 05:15:30-0500" << utc;
        QTest::newRow("compact date and time") << "20261222T101530Z" << utc;
        // Read as Bangkok time, 17:15:30 is 10:15:30 UTC.
        QTest::newRow("no zone is local") << "2026-12-22T17:15:30" << utc;
        QTest::newRow("date alone is local midnight")
            << "2026-12-22" << QDateTime(QDate(2026, 12, 22), QTime(0, 0));
    }
    void parses() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime parsed = ServiceDateTime::parse(text);
        // Expected values are partly UTC and partly local, so the instants are compared here and
        // the local form separately below.
        QCOMPARE(parsed.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        QCOMPARE(parsed.timeSpec(), Qt::LocalTime);
    }

    void refusesWhatIsNoDateTime_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("words") << "yesterday";
        QTest::newRow("month 13") << "2026-13-01T00:00:00Z";
        QTest::newRow("hour 25") << "2026-12-22T25:00:00Z";
        // Without the last character this is the valid "Z" row, so parsing must not stop at the
        // designator.
        QTest::newRow("trailing text") << "2026-12-22T10:15:30Z!";
    }
    void refusesWhatIsNoDateTime() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(DecodeError, ServiceDateTime::parse(text));
    }
};

QTEST_GUILESS_MAIN(ServiceDateTimeTest)
#include "service_date_time_test.moc"
