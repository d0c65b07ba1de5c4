/*
 * Checks the state behind a card that shows one number from a Broadcast. The card starts with an
 * optional value, then takes over whatever the stream publishes and emits valueChanged. Values are
 * delivered through the event loop, so a test must call drainEvents() after publish() before it
 * looks at the card.
 */
#include "models/player_data.h"
#include "support/virtual_clock.h"
#include "views/card/stat_stream_state.h"

#include <QSignalSpy>
#include <QTest>

class StatStreamCardTest : public QObject {
    Q_OBJECT

private slots:
    void showsAProgressRingUntilTheFirstValue() {
        Broadcast<int> stream;
        StatStreamState card(stream, std::nullopt, StatStreamState::Digits::Plain);
        QVERIFY(!card.hasValue());
        // The spy has to be connected before the publish, or the one change would go uncounted.
        QSignalSpy changes(&card, &StatStreamState::valueChanged);
        stream.publish(1234);
        VirtualClock::drainEvents();
        QCOMPARE(changes.count(), 1);
        QVERIFY(card.hasValue());
        QCOMPARE(card.valueText(), QString("1234"));
    }

    void thePointsCardStartsFromTheRecordAndGroupsItsDigits() {
        Broadcast<int> stream;
        const PlayerData record =
            PlayerData::fromJson(Json::parse(R"({"ArkShopPoints":{"Points":1234567}})"));
        StatStreamState card(stream, record.shopPoints(),
                             StatStreamState::Digits::GroupedThousands);
        // The starting value is shown without any publish; a later one replaces it and is not
        // added to it.
        QCOMPARE(card.valueText(), QString("1,234,567"));
        stream.publish(12345);
        VirtualClock::drainEvents();
        QCOMPARE(card.valueText(), QString("12,345"));
    }

    void startingPointsAreAnIntegerOrNone_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("present");
        QTest::newRow("integer") << QByteArray(R"({"ArkShopPoints":{"Points":7}})") << true;
        QTest::newRow("absent") << QByteArray(R"({"ArkShopPoints":{}})") << false;
        // Digits inside a string are not converted, so the card starts without a value.
        QTest::newRow("text") << QByteArray(R"({"ArkShopPoints":{"Points":"7"}})") << false;
        QTest::newRow("no points object") << QByteArray("{}") << false;
    }
    void startingPointsAreAnIntegerOrNone() {
        QFETCH(QByteArray, json);
        QFETCH(bool, present);
        const auto points = PlayerData::fromJson(Json::parse(json.toStdString())).shopPoints();
        QCOMPARE(points, present ? std::optional<qint64>(7) : std::nullopt);
    }

    void nothingArrivesAfterTheCardIsGone() {
        Broadcast<int> stream;
        int lastSeen = -1;
        {
            StatStreamState card(stream, std::nullopt, StatStreamState::Digits::Plain);
            // The lambda refers to the card, which is sound because the connection ends when the
            // card, its sender, is destroyed.
            connect(&card, &StatStreamState::valueChanged, this,
                    [&] { lastSeen = card.valueText().toInt(); });
            stream.publish(5);
            VirtualClock::drainEvents();
            // Still waiting for delivery when the block ends and the card is destroyed. The drain
            // below must then drop it, so lastSeen stays at 5.
            stream.publish(6);
        }
        VirtualClock::drainEvents();
        QCOMPARE(lastSeen, 5);
    }
};

QTEST_GUILESS_MAIN(StatStreamCardTest)
#include "stat_stream_card_test.moc"
