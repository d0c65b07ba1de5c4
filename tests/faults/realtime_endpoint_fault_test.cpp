#include "card_fault_watch.h"
#include "fault_table.h"
#include "realtime_fault_endpoint.h"
#include "support/card_session_fixture.h"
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

    CardSessionFixture m_card;
    std::unique_ptr<RealtimeFaultEndpoint> m_endpoint;
    FaultTable m_table{QStringLiteral("realtime_endpoint_fault_test")};

private slots:
    void initTestCase() {
        QVERIFY2(m_card.startService(), qPrintable(m_card.service->errorText()));
    }

    void init() {
        m_card.setUp();
        m_card.record = {{"TimedPermissions", Json::array()},
                         {"ArkShopPoints", {{"Points", 12500}}},
                         {"IsOnline", false}};
        m_endpoint = RealtimeFaultEndpoint::inFrontOf(m_card);
    }

    void cleanup() {
        m_card.tearDown();
        m_endpoint.reset();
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
        FaultRow& row = m_table.start(QString::fromUtf8(QTest::currentDataTag()));
        auto screen = m_card.openCard(QStringLiteral("somchai"));
        QVERIFY(m_card.waitForCard(*screen));
        QVERIFY(m_endpoint->passedThroughLinks() > 0);
        CardFaultWatch watch(m_card.clock, *screen);

        m_endpoint->setMode(mode);
        m_endpoint->cutLinks();
        VirtualTimeRunner(m_card.clock, 500ms).runFor(120s);
        QVERIFY2(m_endpoint->faultyConnections() > 0, "The app never met the fault");
        m_endpoint->setMode(RealtimeFaultEndpoint::Mode::PassThrough);
        // What the card shows from now on can only come from a check made after the fault.
        m_card.record["ArkShopPoints"]["Points"] = 12600;

        watch.recordResume(
            m_table, row,
            [&] {
                return watch.cardIsUp() && m_endpoint->passedThroughLinks() > 0 &&
                       screen->playerData()->arkShopPoints.value("Points", 0) == 12600 &&
                       watch.serviceSeesTheLink(*m_card.service);
            },
            "The card session did not resume within 120 s of the endpoint's recovery");
    }
};

QTEST_GUILESS_MAIN(RealtimeEndpointFaultTest)
#include "realtime_endpoint_fault_test.moc"
