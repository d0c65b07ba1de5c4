/*
 * Checks the texts and colours of the profile header, which come from static functions that take
 * plain values, so no window is needed. CardFormat::formatMapName cleans a map's name, and
 * statusText uses the cleaned name when the player is in the game. The status has an order of
 * precedence: a lost link comes first, then being in the game, then being available. Text and
 * colour are checked on the same input so that they cannot drift apart.
 */
#include "helpers/card_format.h"
#include "views/card/profile_header_display.h"

#include <QTest>

class ProfileHeaderTest : public QObject {
    Q_OBJECT

private slots:
    void removesOneMapSuffix_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("_WP") << "TheIsland_WP"
                             << "TheIsland";
        QTest::newRow("_P") << "Ragnarok_P"
                            << "Ragnarok";
        QTest::newRow("lower case") << "Aberration_wp"
                                    << "Aberration";
        QTest::newRow("mixed case") << "Extinction_wP"
                                    << "Extinction";
        // A single pass takes off the last suffix only; stripping again and again would leave
        // Center.
        QTest::newRow("only one suffix") << "Center_P_WP"
                                         << "Center_P";
        // The suffix must stand at the very end and include its underscore, as this row and the
        // next show.
        QTest::newRow("suffix inside") << "Scorched_WP_Earth"
                                       << "Scorched_WP_Earth";
        QTest::newRow("no underscore") << "ScorchedWP"
                                       << "ScorchedWP";
    }
    void removesOneMapSuffix() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(CardFormat::formatMapName(name), shown);
    }

    void showsWhereThePlayerIs_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("linkConnected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("color");
        QTest::newRow("in the game on a map")
            << QByteArray(R"({"IsOnline":true,"MapName":"TheIsland_WP"})") << true
            << "ออนในเกม (TheIsland)"
            << "#DC2626";
        // An empty map name and a missing one read alike: the text without brackets, rather than
        // an empty pair.
        QTest::newRow("in the game, empty map")
            << QByteArray(R"({"IsOnline":true,"MapName":""})") << true << "ออนในเกมอยู่"
            << "#DC2626";
        QTest::newRow("in the game, no map")
            << QByteArray(R"({"IsOnline":true})") << true << "ออนในเกมอยู่"
            << "#DC2626";
        // The record still names a map here, but outside the game it is ignored.
        QTest::newRow("not in the game")
            << QByteArray(R"({"IsOnline":false,"MapName":"TheIsland_WP"})") << true << "ใช้งานได้"
            << "#047857";
        QTest::newRow("link down")
            << QByteArray(R"({"IsOnline":false})") << false << "ขาดการเชื่อมต่อ กำลังเชื่อมต่อใหม่"
            << "#B45309";
        // With the link down the record may be out of date, so neither the game nor the map is
        // shown, although the record holds both.
        QTest::newRow("link down, in the game")
            << QByteArray(R"({"IsOnline":true,"MapName":"TheIsland_WP"})") << false
            << "ขาดการเชื่อมต่อ กำลังเชื่อมต่อใหม่"
            << "#B45309";
    }
    void showsWhereThePlayerIs() {
        QFETCH(QByteArray, record);
        QFETCH(bool, linkConnected);
        QFETCH(QString, text);
        QFETCH(QString, color);
        const PlayerData data = PlayerData::fromJson(Json::parse(record.toStdString()));
        QCOMPARE(ProfileHeaderDisplay::statusText(data, linkConnected), text);
        QCOMPARE(ProfileHeaderDisplay::statusColor(data, linkConnected), color);
    }

    void namesAGuestAndShowsTheEosId() {
        QCOMPARE(ProfileHeaderDisplay::displayName(std::nullopt), QString("GUEST PLAYER"));
        QCOMPARE(ProfileHeaderDisplay::displayName(QString("สมชาย")), QString("สมชาย"));
        QCOMPARE(ProfileHeaderDisplay::eosIdLine(QString("0002abc")), QString("EosID: 0002abc"));
        // Without an id the label stays, with its trailing space, whereas a missing name is
        // replaced by a guest's name.
        QCOMPARE(ProfileHeaderDisplay::eosIdLine(std::nullopt), QString("EosID: "));
    }
};

QTEST_GUILESS_MAIN(ProfileHeaderTest)
#include "profile_header_test.moc"
