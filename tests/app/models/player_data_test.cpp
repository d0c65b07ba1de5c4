/*
 * Pins down how the service's JSON becomes PlayerData and how points per claim follow from it.
 * Data rows carry JSON as bytes, which the tests parse and hand to fromJson; the result is then
 * read through its fields and the two effective values. Absent and null members take defaults,
 * unreadable counters do too, while other members of the wrong type fail with DecodeError. Where
 * the service states no points or breakdown, these are worked out from the ranks that have not
 * expired. The last tests cover the copy that marks a player as in the game.
 */
#include "models/player_data.h"
#include "platform/failure.h"

#include <QTest>

namespace {

// Builds a rank without expiry members, so its timestamp takes the default 0. Such a rank still
// counts for points: what drops it is the isExpired flag, not the timestamp.
Json rank(const char* name, bool permanent = false, bool expired = false) {
    return Json{{"name", name}, {"isPermanent", permanent}, {"isExpired", expired}};
}

// Turns a list of ranks into bytes for a data row; the test parses them back before use.
QByteArray text(const Json& json) {
    return QByteArray::fromStdString(json.dump());
}

} // namespace

class PlayerDataTest : public QObject {
    Q_OBJECT

private slots:
    void readsEveryMember() {
        // The two play times differ on purpose: one is a number, the other digits in quotes, and
        // both must arrive as integers.
        const Json json = Json::parse(R"({
            "Players": {"PlayerName": "สมชาย"},
            "ArkShopPoints": {"Points": 1500},
            "IsOnline": true,
            "MapName": "TheIsland_WP",
            "TimedPermissions": [
                {"name": "VIP", "expiresAtTimestamp": 1800000000, "expiresAt": "15/01/2027",
                 "isExpired": false, "isPermanent": false},
                {"name": "Alpha", "isExpired": true}
            ],
            "LastClaimTime": "2026-12-22T11:30:00.000Z",
            "SessionStartTime": "2026-12-22T11:00:00.000Z",
            "CardTotalPlayTime": 7200,
            "GameTotalPlayTime": "360",
            "PointsPerClaim": 9,
            "PointsBreakdown": "VIP +4, event +5"
        })");
        const PlayerData data = PlayerData::fromJson(json);
        QVERIFY(data.players == json["Players"]);
        QCOMPARE(data.arkShopPoints["Points"].get<int>(), 1500);
        QVERIFY(data.isOnline);
        QCOMPARE(data.mapName, std::optional<QString>("TheIsland_WP"));
        QCOMPARE(data.timedPermissions.size(), 2);
        QCOMPARE(data.timedPermissions[0],
                 TimedPermission("VIP", 1800000000, "15/01/2027", false, false));
        // The second rank names just two members, so the timestamp 0, the empty date and the false
        // permanent flag are defaults.
        QCOMPARE(data.timedPermissions[1], TimedPermission("Alpha", 0, "", true, false));
        QCOMPARE(data.lastClaimTime, std::optional<QString>("2026-12-22T11:30:00.000Z"));
        QCOMPARE(data.sessionStartTime, std::optional<QString>("2026-12-22T11:00:00.000Z"));
        QCOMPARE(data.cardTotalPlayTime, 7200);
        QCOMPARE(data.gameTotalPlayTime, 360);
        QCOMPARE(data.pointsPerClaim, std::optional<qint64>(9));
        // The stated 9 is taken although the VIP rank alone would give 4.
        QCOMPARE(data.effectivePointsPerClaim(), 9);
        QCOMPARE(data.effectivePointsBreakdown(), QString("VIP +4, event +5"));
    }

    void absentAndNullMembersTakeTheirDefaults_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty object") << QByteArray("{}");
        // Null must read the same as absent. Both spellings of the map name are null here, because
        // a value in either one would be used.
        QTest::newRow("all null") << QByteArray(R"({"Players":null,"ArkShopPoints":null,
            "IsOnline":null,"MapName":null,"mapName":null,"TimedPermissions":null,
            "LastClaimTime":null,"SessionStartTime":null,"CardTotalPlayTime":null,
            "GameTotalPlayTime":null,"PointsPerClaim":null,"PointsBreakdown":null})");
    }
    void absentAndNullMembersTakeTheirDefaults() {
        QFETCH(QByteArray, json);
        const PlayerData data = PlayerData::fromJson(Json::parse(json.toStdString()));
        QVERIFY(data.players == Json::object());
        QVERIFY(data.arkShopPoints == Json::object());
        QVERIFY(!data.isOnline);
        QVERIFY(!data.mapName);
        QVERIFY(data.timedPermissions.isEmpty());
        QVERIFY(!data.lastClaimTime);
        QVERIFY(!data.sessionStartTime);
        QCOMPARE(data.cardTotalPlayTime, 0);
        QCOMPARE(data.gameTotalPlayTime, 0);
        // The field stays empty although the effective value is 0, so a service that said nothing
        // can be told from one that said 0.
        QVERIFY(!data.pointsPerClaim);
        QVERIFY(!data.pointsBreakdown);
        QCOMPARE(data.effectivePointsPerClaim(), 0);
        QCOMPARE(data.effectivePointsBreakdown(), QString());
    }

    void readsTheMapNameFromEitherSpelling_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("mapName");
        // With both spellings present the capitalised one wins; the other steps in when the first
        // is null or absent.
        QTest::newRow("MapName") << QByteArray(R"({"MapName":"A","mapName":"B"})") << "A";
        QTest::newRow("MapName null") << QByteArray(R"({"MapName":null,"mapName":"B"})") << "B";
        QTest::newRow("only mapName") << QByteArray(R"({"mapName":"B"})") << "B";
    }
    void readsTheMapNameFromEitherSpelling() {
        QFETCH(QByteArray, json);
        QFETCH(QString, mapName);
        QCOMPARE(PlayerData::fromJson(Json::parse(json.toStdString())).mapName,
                 std::optional<QString>(mapName));
    }

    // Counters are forgiving about bad values: nothing throws, the play times become 0 and the
    // points per claim stay empty. Accepted are JSON integers and text that is wholly an integer.
    void readsIntegersStrictly_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("playTime");
        QTest::addColumn<bool>("hasPointsPerClaim");
        QTest::newRow("integer") << QByteArray("3600") << qint64(3600) << true;
        QTest::newRow("digits as text") << QByteArray(R"("3600")") << qint64(3600) << true;
        QTest::newRow("negative text") << QByteArray(R"("-5")") << qint64(-5) << true;
        QTest::newRow("real with fraction") << QByteArray("3600.5") << qint64(0) << false;
        // The JSON parser types 12.0 as a real, and the type decides here, not whether the value
        // happens to be whole.
        QTest::newRow("real without fraction") << QByteArray("12.0") << qint64(0) << false;
        QTest::newRow("text with a point") << QByteArray(R"("12.0")") << qint64(0) << false;
        QTest::newRow("text with letters") << QByteArray(R"("12 s")") << qint64(0) << false;
        QTest::newRow("empty text") << QByteArray(R"("")") << qint64(0) << false;
        QTest::newRow("flag") << QByteArray("true") << qint64(0) << false;
        // This is 2^64 - 1, which fits an unsigned 64-bit integer but not qint64. It must count as
        // unreadable instead of wrapping round to -1.
        QTest::newRow("too large for 64 bits")
            << QByteArray("18446744073709551615") << qint64(0) << false;
    }
    void readsIntegersStrictly() {
        QFETCH(QByteArray, value);
        QFETCH(qint64, playTime);
        QFETCH(bool, hasPointsPerClaim);
        // The same raw value goes into three members at once. Rows for text bring their own
        // quotes, so "3600" with quotes becomes a JSON string and 3600 without them a number.
        const QByteArray json = R"({"CardTotalPlayTime":)" + value + R"(,"GameTotalPlayTime":)" +
                                value + R"(,"PointsPerClaim":)" + value + "}";
        const PlayerData data = PlayerData::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(data.cardTotalPlayTime, playTime);
        QCOMPARE(data.gameTotalPlayTime, playTime);
        QCOMPARE(data.pointsPerClaim.has_value(), hasPointsPerClaim);
        // Dereferencing an empty optional is undefined, so the value is compared just for rows
        // that expect one.
        if (hasPointsPerClaim)
            QCOMPARE(*data.pointsPerClaim, playTime);
    }

    // Unlike the counters, these members do not fall back to a default on a wrong type. One bad
    // member, even inside a single rank, fails the whole record.
    void failsOnMembersOfTheWrongType_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("Players as list") << QByteArray(R"({"Players":[]})");
        QTest::newRow("ArkShopPoints as number") << QByteArray(R"({"ArkShopPoints":5})");
        QTest::newRow("IsOnline as text") << QByteArray(R"({"IsOnline":"true"})");
        QTest::newRow("MapName as number") << QByteArray(R"({"MapName":3})");
        // The second spelling is checked for its type as strictly as the first.
        QTest::newRow("mapName as flag") << QByteArray(R"({"mapName":false})");
        QTest::newRow("TimedPermissions as object") << QByteArray(R"({"TimedPermissions":{}})");
        QTest::newRow("rank not an object") << QByteArray(R"({"TimedPermissions":["VIP"]})");
        QTest::newRow("LastClaimTime as number") << QByteArray(R"({"LastClaimTime":1})");
        QTest::newRow("SessionStartTime as object") << QByteArray(R"({"SessionStartTime":{}})");
        QTest::newRow("PointsBreakdown as number") << QByteArray(R"({"PointsBreakdown":4})");
        // A rank's timestamp is stricter than the play times: a fraction or digits in quotes fail
        // here, where a counter would take 0 or the parsed number.
        QTest::newRow("rank timestamp as real")
            << QByteArray(R"({"TimedPermissions":[{"expiresAtTimestamp":1.5}]})");
        QTest::newRow("rank timestamp as text")
            << QByteArray(R"({"TimedPermissions":[{"expiresAtTimestamp":"1"}]})");
        QTest::newRow("rank isExpired as text")
            << QByteArray(R"({"TimedPermissions":[{"isExpired":"false"}]})");
        QTest::newRow("rank isPermanent as number")
            << QByteArray(R"({"TimedPermissions":[{"isPermanent":1}]})");
        QTest::newRow("rank name as number") << QByteArray(R"({"TimedPermissions":[{"name":1}]})");
        QTest::newRow("rank expiresAt as number")
            << QByteArray(R"({"TimedPermissions":[{"expiresAt":1}]})");
        QTest::newRow("not an object") << QByteArray("[]");
    }
    void failsOnMembersOfTheWrongType() {
        QFETCH(QByteArray, json);
        // The rows are all well-formed JSON, so parsing succeeds and the DecodeError comes from
        // fromJson.
        QVERIFY_THROWS_EXCEPTION(DecodeError,
                                 PlayerData::fromJson(Json::parse(json.toStdString())));
    }

    void rankDefaults() {
        // Null members inside a rank are treated like missing ones, so a rank full of nulls is
        // valid and has an empty name.
        QCOMPARE(TimedPermission::fromJson(Json::parse(
                     R"({"name":null,"expiresAtTimestamp":null,"expiresAt":null,
                         "isExpired":null,"isPermanent":null})")),
                 TimedPermission("", 0, "", false, false));
    }

    void computesPointsFromTheActiveRanks_data() {
        QTest::addColumn<QByteArray>("ranks");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<QString>("breakdown");

        // The repeated VIP is dropped before adding: 4 + 2 = 6, not 10. The breakdown follows the
        // same rule and names it once.
        QTest::newRow("a name counts once") << text(Json{rank("VIP"), rank("VIP"), rank("Default")})
                                            << qint64(6) << "VIP +4, Default +2";
        // DIREZE and PlayerASA earn nothing singly; the pair adds 1, giving 6 + 1 = 7. The bonus
        // comes last in the breakdown although its ranks are first in the list.
        QTest::newRow("combination bonus")
            << text(Json{rank("DIREZE", true), rank("PlayerASA", true), rank("SVIP")}) << qint64(7)
            << "SVIP +6, DIREZE+PlayerASA +1";
        // This row and the next two each break one condition of the bonus: both ranks have to be
        // there, both permanent and neither expired.
        QTest::newRow("DIREZE without PlayerASA")
            << text(Json{rank("DIREZE", true), rank("VIP")}) << qint64(4) << "VIP +4";
        QTest::newRow("PlayerASA not permanent")
            << text(Json{rank("DIREZE", true), rank("PlayerASA", false)}) << qint64(0) << "";
        QTest::newRow("DIREZE expired")
            << text(Json{rank("DIREZE", true, true), rank("PlayerASA", true)}) << qint64(0) << "";
        // Expired outweighs permanent: Alpha's 10 are lost despite its permanent flag, and just
        // the 2 of 30Day remain.
        QTest::newRow("expired permanent Alpha")
            << text(Json{rank("Alpha", true, true), rank("30Day")}) << qint64(2) << "30Day +2";
        // The lower-case name matches no rate and adds nothing, yet it is no error.
        QTest::newRow("names are case-sensitive")
            << text(Json{rank("vip"), rank("VoteVEXA[TH]")}) << qint64(2) << "VoteVEXA[TH] +2";
        // Sums all the single rates: 10 + 6 + 4 + 2 + 2 + 2 = 26. The breakdown text is compared
        // exactly, so its order, separators and signs are fixed as well.
        QTest::newRow("every rate")
            << text(Json{rank("Alpha"), rank("SVIP"), rank("VIP"), rank("Default"), rank("30Day"),
                         rank("VoteVEXA[TH]")})
            << qint64(26) << "Alpha +10, SVIP +6, VIP +4, Default +2, 30Day +2, VoteVEXA[TH] +2";
        QTest::newRow("no ranks") << text(Json::array()) << qint64(0) << "";
    }
    void computesPointsFromTheActiveRanks() {
        QFETCH(QByteArray, ranks);
        QFETCH(qint64, points);
        QFETCH(QString, breakdown);
        // No PointsPerClaim or PointsBreakdown is given, so both effective values have to come
        // from the ranks.
        const PlayerData data =
            PlayerData::fromJson(Json{{"TimedPermissions", Json::parse(ranks.toStdString())}});
        QCOMPARE(data.effectivePointsPerClaim(), points);
        QCOMPARE(data.effectivePointsBreakdown(), breakdown);
    }

    void theServiceStatementsWinEachOnItsOwn() {
        // Json::array is spelled out because a single object in braces may be taken as a copy of
        // that object instead of a list with one entry.
        const Json alpha = Json::array({rank("Alpha")});
        const PlayerData zero =
            PlayerData::fromJson(Json{{"TimedPermissions", alpha}, {"PointsPerClaim", 0}});
        // A stated 0 is a statement and beats the 10 that Alpha would give. The breakdown was not
        // stated, so it is still computed, and the two may disagree.
        QCOMPARE(zero.effectivePointsPerClaim(), 0);
        QCOMPARE(zero.effectivePointsBreakdown(), QString("Alpha +10"));

        const PlayerData emptyBreakdown =
            PlayerData::fromJson(Json{{"TimedPermissions", alpha}, {"PointsBreakdown", ""}});
        // An empty breakdown counts as not stated, unlike the number 0 above, so the text falls
        // back to the computed one.
        QCOMPARE(emptyBreakdown.effectivePointsPerClaim(), 10);
        QCOMPARE(emptyBreakdown.effectivePointsBreakdown(), QString("Alpha +10"));

        const PlayerData stated =
            PlayerData::fromJson(Json{{"TimedPermissions", alpha}, {"PointsBreakdown", "x +3"}});
        // The stated text does not touch the points: they stay at the computed 10 while the text
        // says +3.
        QCOMPARE(stated.effectivePointsPerClaim(), 10);
        QCOMPARE(stated.effectivePointsBreakdown(), QString("x +3"));
    }

    void copiesCarryEveryField() {
        const PlayerData original = PlayerData::fromJson(
            Json::parse(R"({"MapName":"A","IsOnline":false,"CardTotalPlayTime":5})"));
        // withInGame returns a changed copy: it goes online and takes the map, the play time
        // carries over, and the original keeps its map "A".
        const PlayerData inGame = original.withInGame(QString("B"));
        QVERIFY(inGame.isOnline);
        QCOMPARE(inGame.mapName, std::optional<QString>("B"));
        QCOMPARE(inGame.cardTotalPlayTime, 5);
        QCOMPARE(original.mapName, std::optional<QString>("A"));
    }

    // In the game no session counts; a login that names no map leaves the one known.
    void theCardInTheGameKeepsItsMapAndDropsTheSessionStart_data() {
        QTest::addColumn<std::optional<QString>>("map");
        QTest::addColumn<std::optional<QString>>("shownMap");
        QTest::newRow("a map named")
            << std::optional<QString>("Ragnarok_P") << std::optional<QString>("Ragnarok_P");
        QTest::newRow("no map named") << std::optional<QString>() << std::optional<QString>("A");
    }
    void theCardInTheGameKeepsItsMapAndDropsTheSessionStart() {
        QFETCH(std::optional<QString>, map);
        QFETCH(std::optional<QString>, shownMap);
        // Two raw literals joined into one JSON text; the comma that separates the members sits at
        // the end of the first.
        const PlayerData original = PlayerData::fromJson(
            Json::parse(R"({"MapName":"A","SessionStartTime":"2026-12-22T10:15:30Z",)"
                        R"("LastClaimTime":"2026-12-22T10:00:00Z","PointsPerClaim":7})"));
        const PlayerData inGame = original.withInGame(map);
        QVERIFY(inGame.isOnline);
        QCOMPARE(inGame.mapName, shownMap);
        // The start time has to vanish from the copy, while the last claim time and the stated
        // points pass through unchanged.
        QCOMPARE(inGame.sessionStartTime, std::nullopt);
        QCOMPARE(inGame.lastClaimTime, original.lastClaimTime);
        QCOMPARE(inGame.pointsPerClaim, std::optional<qint64>(7));
    }
};

QTEST_GUILESS_MAIN(PlayerDataTest)
#include "player_data_test.moc"
