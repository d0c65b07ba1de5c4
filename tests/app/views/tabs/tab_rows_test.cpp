/*
 * Checks the texts and colours of two kinds of tab rows, online users and unclaimed boxes, from
 * the JSON entry to the finished line. Each entry is parsed, turned into an OnlineSession or
 * UnclaimedBox, and handed to the row's display type, whose fields are compared with the expected
 * strings. Online rows also take a position and a fixed present time, so elapsed times do not
 * depend on when the test runs. Start times are shown in the device's zone, which is therefore set
 * before main begins.
 */
#include "platform/log.h"
#include "views/tabs/online_user_row_display.h"
#include "views/tabs/unclaimed_box_row_display.h"

#include <QTest>
#include <QTimeZone>
#include <ctime>

namespace {

// The device is in Thailand (UTC+7, no daylight saving) before anything reads the local zone.
const bool thaiZone = [] {
    // POSIX zone strings count the offset westwards, so -7 means seven hours ahead of UTC. The C
    // library picks up the changed variable at tzset.
    qputenv("TZ", "ICT-7");
    tzset();
    return true;
}();

// 2026-12-22 01:15:00 UTC, 08:15:00 on the device.
const QDateTime now = QDateTime::fromSecsSinceEpoch(1'797'902'100);

} // namespace

class TabRowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(thaiZone); }

    void showsAnOnlineUser_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("since");
        QTest::addColumn<QString>("elapsed");
        // The start is 01:05:09.5 UTC, shown as 08:05:09 on the device. Up to 01:15:00 that is 9
        // minutes 50.5 seconds, and the fraction is dropped.
        QTest::newRow("a zone designator")
            << QByteArray(R"({"PlayerName":"สมชาย","StartTime":"2026-12-22T01:05:09.500Z"})")
            << "สมชาย"
            << "ออนตั้งแต่: 08:05:09"
            << "00:09:50";
        // Without a designator the time is taken as the device's own, so 08:05:09 is not shifted.
        // Lacking the half second, it yields 9:51.
        QTest::newRow("local time, two digits each")
            << QByteArray(R"({"PlayerName":"A","StartTime":"2026-12-22T08:05:09"})") << "A"
            << "ออนตั้งแต่: 08:05:09"
            << "00:09:51";
        // Hours run on past a day instead of wrapping: 06:15 yesterday to 08:15 today is 26 hours.
        QTest::newRow("started yesterday")
            << QByteArray(R"({"PlayerName":"A","StartTime":"2026-12-21T06:15:00+07:00"})") << "A"
            << "ออนตั้งแต่: 06:15:00"
            << "26:00:00";
        QTest::newRow("no name, no start") << QByteArray("{}") << "GUEST PLAYER"
                                           << "ออนตั้งแต่: ..."
                                           << "00:00:00";
        QTest::newRow("null name, empty start")
            << QByteArray(R"({"PlayerName":null,"StartTime":""})") << "GUEST PLAYER"
            << "ออนตั้งแต่: ..."
            << "00:00:00";
        // The start is still shown, but the elapsed time stops at zero rather than going negative.
        QTest::newRow("a start in the future")
            << QByteArray(R"({"PlayerName":"A","StartTime":"2026-12-22T02:00:00Z"})") << "A"
            << "ออนตั้งแต่: 09:00:00"
            << "00:00:00";
        // The distance is about 3.1e13 seconds, which would not fit a qint64 in microseconds. An
        // overflow there could turn this future start into a long elapsed time.
        QTest::newRow("starts in a million years")
            << QByteArray(R"({"PlayerName":"A","StartTime":"+999999-01-01T00:00:00Z"})") << "A"
            << "ออนตั้งแต่: 07:00:00"
            << "00:00:00";
        QTest::newRow("not an object") << QByteArray("7") << "GUEST PLAYER"
                                       << "ออนตั้งแต่: ..."
                                       << "00:00:00";
    }
    void showsAnOnlineUser() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, name);
        QFETCH(QString, since);
        QFETCH(QString, elapsed);
        const OnlineUserRowDisplay row = OnlineUserRowDisplay::from(
            OnlineSession::fromJson(Json::parse(entry.toStdString())), 0, now);
        QCOMPARE(row.name, name);
        QCOMPARE(row.sinceLine, since);
        QCOMPARE(row.elapsed, elapsed);
    }

    void aStartAMillionYearsAgoStillCounts() {
        const OnlineUserRowDisplay row = OnlineUserRowDisplay::from(
            OnlineSession::fromJson(
                Json::parse(R"({"PlayerName":"A","StartTime":"-999999-01-01T00:00:00Z"})")),
            0, now);
        // Qt computes the expected distance in whole seconds. It comes to over eight billion
        // hours, more than a 32-bit integer holds, so the hours are written in full and only
        // minutes and seconds are padded to two digits.
        const qint64 seconds =
            QDateTime(QDate(-999999, 1, 1), QTime(0, 0), QTimeZone::utc()).secsTo(now);
        QCOMPARE(row.elapsed, QStringLiteral("%1:%2:%3")
                                  .arg(seconds / 3600)
                                  .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    }

    void aStartTimeThatDoesNotParseIsLogged() {
        // Has to exist before the entry is turned into a row, since it can only collect lines
        // logged after that. The comparison takes the whole list, so a second line would fail too.
        LogCapture log;
        const OnlineUserRowDisplay row = OnlineUserRowDisplay::from(
            OnlineSession::fromJson(Json::parse(R"({"PlayerName":"A","StartTime":"soon"})")), 0,
            now);
        QCOMPARE(row.sinceLine, QString("ออนตั้งแต่: ..."));
        QCOMPARE(row.elapsed, QString("00:00:00"));
        QCOMPARE(
            log.consoleLines(),
            QStringList{"Error parsing start time: FormatException: Invalid date format: soon"});
    }

    void colorsRowsByPosition_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("color");
        QTest::newRow("first") << 0 << "#B45309";
        QTest::newRow("second") << 1 << "#64748B";
        QTest::newRow("third") << 2 << "#0369A1";
        QTest::newRow("tenth") << 9 << "#0369A1";
    }
    void colorsRowsByPosition() {
        QFETCH(int, index);
        QFETCH(QString, color);
        const OnlineUserRowDisplay row = OnlineUserRowDisplay::from(
            OnlineSession::fromJson(Json::parse(R"({"StartTime":"2026-12-22T01:00:00Z"})")), index,
            now);
        QCOMPARE(row.accentColor, color);
        // The index counts from zero and the number shown from one: the tenth row has index 9.
        QCOMPARE(row.number, index + 1);
    }

    void showsAnUnclaimedBox_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("count");
        // The code 1024 is written without a separator, unlike the count of 1500 further down,
        // which becomes 1,500.
        QTest::newRow("every member")
            << QByteArray(R"({"boxname":"กล่องเริ่มต้น","boxnumid":1024,"count":3})") << "กล่องเริ่มต้น"
            << "รหัสกล่อง: 1024"
            << "3กล่อง";
        QTest::newRow("no members") << QByteArray("{}") << "กล่องของขวัญ"
                                    << "รหัสกล่อง: 0"
                                    << "0กล่อง";
        QTest::newRow("null members")
            << QByteArray(R"({"boxname":null,"boxnumid":null,"count":null})") << "กล่องของขวัญ"
            << "รหัสกล่อง: 0"
            << "0กล่อง";
        // A value of the wrong type counts as missing and is not converted: the string "12" gives
        // code 0 and the number 5 gives the default name. A count of 2.0 is still a number and
        // reads as 2.
        QTest::newRow("members of other types")
            << QByteArray(R"({"boxname":5,"boxnumid":"12","count":2.0})") << "กล่องของขวัญ"
            << "รหัสกล่อง: 0"
            << "2กล่อง";
        QTest::newRow("a large count") << QByteArray(R"({"count":1500})") << "กล่องของขวัญ"
                                       << "รหัสกล่อง: 0"
                                       << "1,500กล่อง";
    }
    void showsAnUnclaimedBox() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, count);
        const UnclaimedBoxRowDisplay row =
            UnclaimedBoxRowDisplay::from(UnclaimedBox::fromJson(Json::parse(entry.toStdString())));
        QCOMPARE(row.name, name);
        QCOMPARE(row.codeLine, code);
        QCOMPARE(row.countText, count);
    }
};

QTEST_GUILESS_MAIN(TabRowsTest)
#include "tab_rows_test.moc"
