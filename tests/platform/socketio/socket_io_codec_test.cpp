/*
 * Checks the Engine.IO and Socket.IO text codecs against tables of frames, without a network or a
 * server. Engine.IO frames are decoded and encoded back to the same text, and handshakes are
 * parsed and their two ping times added up. Socket.IO packets are covered by separate tables for
 * encoding, decoding and refusal, because what the client may send and what it accepts are not the
 * same set. A Socket.IO packet travels as the data of an Engine.IO message frame, so the two
 * layers meet in the text after the first digit.
 */
#include "platform/socketio/engine_io_handshake.h"
#include "platform/socketio/engine_io_packet.h"
#include "platform/socketio/socket_io_packet.h"

#include <QTest>

// Test table columns hold their values in QVariant, which needs these types to be known to the
// meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(EngineIoPacket::Type)
Q_DECLARE_METATYPE(SocketIoPacket)

namespace {

using SioType = SocketIoPacket::Type;

// Builds an expected packet. The defaults are the root namespace, no ack id and no attachments, so
// a row names only what differs. An empty `data` means that the packet has no payload at all,
// which is not the same as a payload of JSON null.
SocketIoPacket packetOf(SioType type, std::optional<Json> data, QString nsp = QStringLiteral("/"),
                        std::optional<qint64> ackId = {}, int attachments = 0) {
    SocketIoPacket packet;
    packet.type = type;
    packet.data = std::move(data);
    packet.nsp = std::move(nsp);
    packet.ackId = ackId;
    packet.attachments = attachments;
    return packet;
}

} // namespace

// Qt Test runs each slot ending in `_data` first, then the slot of the same name once for every
// row it added. A QFETCH must match its column in both name and type, or the test aborts.
class SocketIoCodecTest : public QObject {
    Q_OBJECT

private slots:
    // In the rows marked invalid, type and data are only fillers: the test returns before it
    // fetches them.
    void decodesEngineIoFrames_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<EngineIoPacket::Type>("type");
        QTest::addColumn<QString>("data");
        using T = EngineIoPacket::Type;
        QTest::newRow("open") << R"(0{"sid":"a"})" << true << T::Open << R"({"sid":"a"})";
        QTest::newRow("close") << "1" << true << T::Close << "";
        QTest::newRow("ping") << "2" << true << T::Ping << "";
        QTest::newRow("pong") << "3" << true << T::Pong << "";
        // Only the first character belongs to Engine.IO. From `42["ก"]` the 4 selects Message and
        // `2["ก"]` is left as data, which is in turn a Socket.IO event.
        QTest::newRow("message") << "42[\"ก\"]" << true << T::Message << "2[\"ก\"]";
        QTest::newRow("noop") << "6" << true << T::Noop << "";
        QTest::newRow("empty") << "" << false << T::Noop << "";
        QTest::newRow("type 7") << "7x" << false << T::Noop << "";
        QTest::newRow("letter") << "b4AA" << false << T::Noop << "";
        // Unicode counts this character as a decimal digit with the value 4, so a decoder relying
        // on QChar::isDigit or digitValue would take the frame for a message. Only ASCII digits
        // may name a type.
        QTest::newRow("Thai digit") << "๔hello" << false << T::Noop << "";
    }
    void decodesEngineIoFrames() {
        QFETCH(QString, frame);
        QFETCH(bool, valid);
        const auto packet = EngineIoPacket::decode(frame);
        QCOMPARE(packet.has_value(), valid);
        // A refused frame leaves the optional empty, so nothing below may dereference it.
        if (!valid)
            return;
        QFETCH(EngineIoPacket::Type, type);
        QFETCH(QString, data);
        QCOMPARE(packet->type, type);
        QCOMPARE(packet->data, data);
        // The round trip shows that decoding lost nothing: type and data together must give back
        // the exact frame.
        QCOMPARE(packet->encode(), frame);
    }

    // The allowance is pingInterval plus pingTimeout, the longest silence to expect from a live
    // server: 25000 + 20000 = 45000 ms in the first row. Invalid rows carry 0, which is not read.
    void readsHandshakes_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("allowanceMs");
        QTest::newRow("server's own") << R"({"sid":"x1","upgrades":[],"pingInterval":25000,)"
                                         R"("pingTimeout":20000,"maxPayload":1000000})"
                                      << true << 45000;
        // maxPayload may be absent, but when present it must be usable: the row with a null
        // maxPayload is refused.
        QTest::newRow("no maxPayload")
            << R"({"sid":"x","pingInterval":300,"pingTimeout":200})" << true << 500;
        QTest::newRow("no sid") << R"({"pingInterval":1,"pingTimeout":1})" << false << 0;
        QTest::newRow("numeric sid")
            << R"({"sid":5,"pingInterval":1,"pingTimeout":1})" << false << 0;
        QTest::newRow("interval as text")
            << R"({"sid":"x","pingInterval":"25000","pingTimeout":1})" << false << 0;
        QTest::newRow("negative timeout")
            << R"({"sid":"x","pingInterval":1,"pingTimeout":-1})" << false << 0;
        // Fractions are refused, not rounded, just as the text "25000" above is not converted to a
        // number.
        QTest::newRow("real interval")
            << R"({"sid":"x","pingInterval":1.5,"pingTimeout":1})" << false << 0;
        // The value does not fit in 32 bits, and as milliseconds it would be more than 3000 years.
        // It must be refused and not wrap into a plausible interval.
        QTest::newRow("huge interval")
            << R"({"sid":"x","pingInterval":99999999999999,"pingTimeout":1})" << false << 0;
        QTest::newRow("bad maxPayload")
            << R"({"sid":"x","pingInterval":1,"pingTimeout":1,"maxPayload":null})" << false << 0;
        QTest::newRow("array") << R"(["sid"])" << false << 0;
        QTest::newRow("not JSON") << "{sid:x}" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }
    void readsHandshakes() {
        QFETCH(QString, data);
        QFETCH(bool, valid);
        const auto handshake = EngineIoHandshake::parse(data);
        QCOMPARE(handshake.has_value(), valid);
        if (valid) {
            QFETCH(int, allowanceMs);
            QCOMPARE(int((handshake->pingInterval + handshake->pingTimeout).count()), allowanceMs);
            QVERIFY(!handshake->sid.isEmpty());
        }
    }

    // The packets are encoded while the table is being built, so the rows hold finished text and
    // the test itself only compares strings.
    void encodesSocketIoPackets_data() {
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<QString>("expected");
        QTest::newRow("connect with auth")
            << SocketIoPacket::connect(Json{{"token", "abc.def"}}).encode()
            << R"(0{"token":"abc.def"})";
        // A null Json stands for no auth, and the payload is then left out: the result is `0`, not
        // `0null`.
        QTest::newRow("connect without auth") << SocketIoPacket::connect(Json()).encode() << "0";
        QTest::newRow("disconnect") << SocketIoPacket::disconnect().encode() << "1";
        QTest::newRow("event") << SocketIoPacket::event("useronline", 5).encode()
                               << R"(2["useronline",5])";
        QTest::newRow("Thai event")
            << SocketIoPacket::event("ข่าว", Json{{"message", "ออกจากเกมแล้ว"}}).encode()
            << R"(2["ข่าว",{"message":"ออกจากเกมแล้ว"}])";
        // The parts follow each other as type 2, namespace `/admin` closed by a comma, ack id 12,
        // then the payload. The root namespace is not written, as the rows above show.
        QTest::newRow("other namespace with ack id")
            << packetOf(SioType::Event, Json::array({"e"}), "/admin", 12).encode()
            << R"(2/admin,12["e"])";
    }
    void encodesSocketIoPackets() {
        QFETCH(QString, encoded);
        QFETCH(QString, expected);
        QCOMPARE(encoded, expected);
    }

    void decodesSocketIoPackets_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<SocketIoPacket>("expected");
        QTest::newRow("connected")
            << R"(0{"sid":"s1"})" << packetOf(SioType::Connect, Json{{"sid", "s1"}});
        QTest::newRow("connected elsewhere")
            << R"(0/admin,{"sid":"s2"})"
            << packetOf(SioType::Connect, Json{{"sid", "s2"}}, "/admin");
        QTest::newRow("refused") << R"(4{"message":"Unauthorized"})"
                                 << packetOf(SioType::ConnectError,
                                             Json{{"message", "Unauthorized"}});
        QTest::newRow("refused with data")
            << R"(4{"message":"Unauthorized","data":{"why":"exp"}})"
            << packetOf(SioType::ConnectError,
                        Json{{"message", "Unauthorized"}, {"data", {{"why", "exp"}}}});
        // The payload of a refusal may be a plain string as well as an object. A number is not
        // accepted, see `45` in the table of malformed packets.
        QTest::newRow("refused as text")
            << R"(4"Unauthorized")" << packetOf(SioType::ConnectError, Json("Unauthorized"));
        QTest::newRow("server disconnect") << "1" << packetOf(SioType::Disconnect, std::nullopt);
        QTest::newRow("event") << R"(2["useronline",5])"
                               << packetOf(SioType::Event, Json::array({"useronline", 5}));
        QTest::newRow("event without payload")
            << R"(2["ping_me"])" << packetOf(SioType::Event, Json::array({"ping_me"}));
        // The type is always one digit, so `27` reads as type 2 with ack id 7. The null argument
        // must survive as an element of the array.
        QTest::newRow("event with ack id")
            << R"(27["e",null])" << packetOf(SioType::Event, Json::array({"e", nullptr}), "/", 7);
        // An event name may be a number, whereas an object in its place is refused further down.
        QTest::newRow("numeric event name")
            << "2[1,2]" << packetOf(SioType::Event, Json::array({1, 2}));
        QTest::newRow("ack") << "33[true]" << packetOf(SioType::Ack, Json::array({true}), "/", 3);
        // `51-` is type 5 with one attachment, the dash ending the count. The placeholder object
        // stays in the payload as it came, since decoding the text does not fill in binary data.
        QTest::newRow("binary event")
            << R"(51-["e",{"_placeholder":true,"num":0}])"
            << packetOf(SioType::BinaryEvent,
                        Json::array({"e", {{"_placeholder", true}, {"num", 0}}}), "/", {}, 1);
        // All the optional parts at once: type 6, 2 attachments, namespace `/admin`, ack id 9. The
        // payload `[1]` has no placeholders, so the count is not checked against them.
        QTest::newRow("binary ack with namespace")
            << R"(62-/admin,9[1])"
            << packetOf(SioType::BinaryAck, Json::array({1}), "/admin", 9, 2);
    }
    void decodesSocketIoPackets() {
        QFETCH(QString, text);
        QFETCH(SocketIoPacket, expected);
        const auto packet = SocketIoPacket::decode(text);
        QVERIFY(packet.has_value());
        QCOMPARE(packet->type, expected.type);
        QCOMPARE(packet->nsp, expected.nsp);
        QCOMPARE(packet->ackId, expected.ackId);
        QCOMPARE(packet->attachments, expected.attachments);
        // Compares the optionals themselves, so a missing payload equals only a missing payload.
        QVERIFY(packet->data == expected.data);
    }

    void refusesMalformedSocketIoPackets_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("unknown type") << R"(7["e"])";
        QTest::newRow("letter type") << R"(x["e"])";
        // `0` is valid to send, as the encoding table shows, but a Connect that arrives must carry
        // an object.
        QTest::newRow("connect without payload") << "0";
        QTest::newRow("connect with array") << R"(0["sid"])";
        QTest::newRow("disconnect with payload") << "1{}";
        // Reads as type 4 with the payload 5, not as the number 45.
        QTest::newRow("connect error as number") << "45";
        QTest::newRow("event without payload") << "2";
        QTest::newRow("event as object") << R"(2{"e":1})";
        QTest::newRow("empty event") << "2[]";
        QTest::newRow("event named by an object") << R"(2[{"e":1}])";
        QTest::newRow("reserved event name") << R"(2["connect"])";
        QTest::newRow("truncated JSON") << R"(2["e",{"a":)";
        // The JSON must reach to the end of the text; a valid beginning is not enough.
        QTest::newRow("trailing bytes") << R"(2["e"] x)";
        QTest::newRow("namespace without payload") << "2/admin";
        QTest::newRow("ack as object") << "3{}";
        QTest::newRow("attachments without dash") << R"(51["e"])";
        QTest::newRow("attachments not digits") << R"(5x-["e"])";
        QTest::newRow("attachments missing") << R"(5-["e"])";
        QTest::newRow("ack id overflow") << R"(21234567890123456789["e"])";
        // A parser that recurses once per bracket could run out of stack here. The decoder has to
        // return a refusal, not crash.
        QTest::newRow("deep nesting") << "2" + QString(100000, u'[');
        // Well formed, but nested past what any event of the service needs.
        QTest::newRow("deep nesting, closed")
            << "2[\"e\"," + QString(100000, u'[') + QString(100000, u']') + "]";
        // A QString can hold half of a surrogate pair, which valid UTF-8 cannot express, so the
        // text is put together from a QChar.
        QTest::newRow("lone surrogate") << QStringLiteral("2[\"") + QChar(0xd800) + "\"";
    }
    // A refusal is an empty optional. An exception escaping from decode would fail the test too.
    void refusesMalformedSocketIoPackets() {
        QFETCH(QString, text);
        QVERIFY(!SocketIoPacket::decode(text).has_value());
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc include that follows is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(SocketIoCodecTest)
#include "socket_io_codec_test.moc"
