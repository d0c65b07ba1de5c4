/*
 * Checks how loosely typed socket event payloads become the two shapes the app publishes: a whole
 * number, or a map with a message. Every row goes through Json::parse first, so the converters see
 * the same value types as for a payload read from JSON text. Input that cannot be counted gives 0
 * instead of a failure.
 */
#include "services/socket_event_payload.h"

#include <QTest>

class SocketEventPayloadTest : public QObject {
    Q_OBJECT

private slots:
    void countsPayloads_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("count");
        QTest::newRow("integer") << QByteArray("57") << 57;
        QTest::newRow("negative integer") << QByteArray("-3") << -3;
        QTest::newRow("map with integer count") << QByteArray(R"({"count":12,"x":1})") << 12;
        QTest::newRow("map with count as digits") << QByteArray(R"({"count":"120"})") << 120;
        QTest::newRow("map with count as words") << QByteArray(R"({"count":"many"})") << 0;
        // A fraction is not rounded: 12.5 gives 0, not 12 or 13.
        QTest::newRow("map with real count") << QByteArray(R"({"count":12.5})") << 0;
        QTest::newRow("map with null count") << QByteArray(R"({"count":null})") << 0;
        QTest::newRow("map without count") << QByteArray(R"({"points":5})") << 0;
        QTest::newRow("digits as text") << QByteArray(R"("340")") << 340;
        QTest::newRow("text without digits") << QByteArray(R"("ไม่มีตัวเลข")") << 0;
        // JSON text with a decimal point is read as a real number, so even 7.0 is not taken for
        // the integer 7.
        QTest::newRow("real number") << QByteArray("7.0") << 0;
        QTest::newRow("null") << QByteArray("null") << 0;
        QTest::newRow("list") << QByteArray("[5]") << 0;
        // 99999999999 exceeds 2147483647, the largest 32-bit int, and gives 0 instead of a wrapped
        // value.
        QTest::newRow("beyond int") << QByteArray("99999999999") << 0;
    }
    void countsPayloads() {
        QFETCH(QByteArray, payload);
        QFETCH(int, count);
        QCOMPARE(SocketEventPayload::count(Json::parse(payload.toStdString())), count);
    }

    void mapsPayloads_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("map as it is") << QByteArray(R"({"eosId":"e1","mapName":"The Island"})")
                                      << QByteArray(R"({"eosId":"e1","mapName":"The Island"})");
        // Only null brings in the default text; other values that are not maps become the message
        // themselves.
        QTest::newRow("null takes the default")
            << QByteArray("null") << QByteArray(R"({"message":"ออกจากเกมแล้ว"})");
        QTest::newRow("text") << QByteArray(R"("ผู้เล่นออกแล้ว")")
                              << QByteArray(R"({"message":"ผู้เล่นออกแล้ว"})");
        QTest::newRow("number") << QByteArray("42") << QByteArray(R"({"message":"42"})");
        // A list is written as compact JSON text, so the inner quotes are escaped once more in the
        // expected map.
        QTest::newRow("list") << QByteArray(R"([1,"a"])")
                              << QByteArray("{\"message\":\"[1,\\\"a\\\"]\"}");
    }
    void mapsPayloads() {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, expected);
        const Json mapped = SocketEventPayload::messageMap(Json::parse(payload.toStdString()),
                                                           QStringLiteral("ออกจากเกมแล้ว"));
        // Both sides are compared as parsed values, so spacing in the expected text plays no part;
        // the dump shows the actual map on failure.
        QVERIFY2(mapped == Json::parse(expected.toStdString()), mapped.dump().c_str());
    }
};

QTEST_GUILESS_MAIN(SocketEventPayloadTest)
#include "socket_event_payload_test.moc"
