#include "card_fault_watch.h"
#include "card_session_fixture.h"
#include "fault_table.h"
#include "realtime_fault_endpoint.h"
#include "virtual_time_runner.h"

#include <QTest>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(RealtimeFaultEndpoint::Mode)

// The realtime endpoint the app talks to breaks in the middle of a card session: its links drop
// and every new one meets the fault for two minutes; then it passes connections through to the
// reference service again. The card API stays healthy (scripted), the app runs in-process on
// the virtual clock.
class RealtimeEndpointFaultTest : public QObject {
    Q_OBJECT

    CardSessionFixture _card;
    std::unique_ptr<RealtimeFaultEndpoint> _endpoint;
    FaultTable _table{QStringLiteral("realtime_endpoint_fault_test")};

private slots:
    void initTestCase() { QVERIFY2(_card.startService(), qPrintable(_card.service->errorText())); }

    void init() {
        _card.setUp();
        _card.record = {{"TimedPermissions", Json::array()},
                        {"ArkShopPoints", {{"Points", 12500}}},
                        {"IsOnline", false}};
        _endpoint = RealtimeFaultEndpoint::inFrontOf(_card);
    }

    void cleanup() {
        _card.tearDown();
        _endpoint.reset();
    }

    void theCardSessionResumesWhenTheEndpointIsHealthyAgain_data() {
        QTest::addColumn<RealtimeFaultEndpoint::Mode>("mode");
        QTest::newRow("realtime endpoint goes silent") << RealtimeFaultEndpoint::Mode::Silent;
        QTest::newRow("realtime endpoint sends garbage") << RealtimeFaultEndpoint::Mode::Garbage;
        QTest::newRow("realtime endpoint never upgrades")
            << RealtimeFaultEndpoint::Mode::NeverUpgrades;
    }
    void theCardSessionResumesWhenTheEndpointIsHealthyAgain() {
        QFETCH(RealtimeFaultEndpoint::Mode, mode);
        FaultRow& row = _table.start(QString::fromUtf8(QTest::currentDataTag()));
        auto screen = _card.openCard(QStringLiteral("somchai"));
        QVERIFY(_card.waitForCard(*screen));
        QVERIFY(_endpoint->passedThroughLinks() > 0);
        CardFaultWatch watch(_card.clock, *screen);

        _endpoint->setMode(mode);
        _endpoint->cutLinks();
        VirtualTimeRunner(_card.clock, 500ms).runFor(120s);
        QVERIFY2(_endpoint->faultyConnections() > 0, "The app never met the fault");
        _endpoint->setMode(RealtimeFaultEndpoint::Mode::PassThrough);
        // What the card shows from now on can only come from a check made after the fault.
        _card.record["ArkShopPoints"]["Points"] = 12600;

        watch.recordResume(
            _table, row,
            [&] {
                return watch.cardIsUp() && _endpoint->passedThroughLinks() > 0 &&
                       screen->playerData()->arkShopPoints().value("Points", 0) == 12600 &&
                       watch.serviceSeesTheLink(*_card.service);
            },
            "The card session did not resume within 120 s of the endpoint's recovery");
    }
};

QTEST_GUILESS_MAIN(RealtimeEndpointFaultTest)
#include "realtime_endpoint_fault_test.moc"
