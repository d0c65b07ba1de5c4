/*
 * Checks the texts a banner display derives from player data parsed out of JSON: the hint about a
 * pair of ranks, the points headline and badge, and the breakdown line. Each test builds the JSON,
 * passes it through PlayerData::fromJson and reads the finished strings, so parsing and wording
 * are tested together and no clock or event loop is involved.
 */
#include "points_per_claim_banner_display.h"

#include <QTest>

namespace {

Json rank(const char* name, bool permanent, bool expired = false) {
    return Json{{"name", name}, {"isPermanent", permanent}, {"isExpired", expired}};
}

} // namespace

class PointsPerClaimBannerTest : public QObject {
    Q_OBJECT

private slots:
    void hintsWhenOnlyOneOfThePairIsHeld_data() {
        QTest::addColumn<QByteArray>("ranks");
        QTest::addColumn<bool>("hint");
        // The list travels as serialized bytes, a type QTest columns accept without registration,
        // and is parsed again in the test body.
        const auto list = [](std::initializer_list<Json> ranks) {
            return QByteArray::fromStdString(Json(ranks).dump());
        };
        QTest::newRow("DIREZE alone") << list({rank("DIREZE", true)}) << true;
        QTest::newRow("PlayerASA alone") << list({rank("PlayerASA", true)}) << true;
        QTest::newRow("both") << list({rank("DIREZE", true), rank("PlayerASA", true)}) << false;
        // Holding neither rank gives no hint, just like holding both; exactly one of the two must
        // count.
        QTest::newRow("neither") << list({rank("VIP", false)}) << false;
        // The permanent flag does not rescue an entry marked expired, so DIREZE is left without
        // its partner.
        QTest::newRow("expired PlayerASA counts as absent")
            << list({rank("DIREZE", true), rank("PlayerASA", true, true)}) << true;
        QTest::newRow("a timed PlayerASA is not the permanent one")
            << list({rank("DIREZE", true), rank("PlayerASA", false)}) << true;
        // Unlike the VIP match on the tiles, case matters here: direze does not count, which
        // leaves PlayerASA alone.
        QTest::newRow("names compared exactly")
            << list({rank("direze", true), rank("PlayerASA", true)}) << true;
    }
    void hintsWhenOnlyOneOfThePairIsHeld() {
        QFETCH(QByteArray, ranks);
        QFETCH(bool, hint);
        const PointsPerClaimBannerDisplay banner(
            PlayerData::fromJson(Json{{"TimedPermissions", Json::parse(ranks.toStdString())}}));
        // QString treats null and empty as equal, so this accepts either as no hint.
        QCOMPARE(banner.hint(),
                 hint ? QString("ต้องมีทั้ง DIREZE และ PlayerASA คู่กันจึงจะได้โบนัส +1 พ้อย") : QString());
    }

    void showsThePointsAndWhereTheyComeFrom() {
        const PointsPerClaimBannerDisplay banner(PlayerData::fromJson(
            Json::parse(R"({"PointsPerClaim":9,"PointsBreakdown":"VIP +4, event +5"})")));
        QCOMPARE(banner.headline(), QString("ออนการ์ดรับครั้งละ +9 พ้อย / 30 นาที"));
        QCOMPARE(banner.badge(), QString("+9"));
        QCOMPARE(banner.breakdownLine(), QString("จากยศที่มีตอนนี้: VIP +4, event +5"));
    }

    // With no keys at all, the points fall back to 0 and the headline remains, while the breakdown
    // loses its prefix too instead of showing a label with nothing after it.
    void anEmptyBreakdownLeavesOutItsLine() {
        const PointsPerClaimBannerDisplay banner(PlayerData::fromJson(Json::object()));
        QCOMPARE(banner.headline(), QString("ออนการ์ดรับครั้งละ +0 พ้อย / 30 นาที"));
        QCOMPARE(banner.breakdownLine(), QString());
    }
};

QTEST_GUILESS_MAIN(PointsPerClaimBannerTest)
#include "points_per_claim_banner_test.moc"
