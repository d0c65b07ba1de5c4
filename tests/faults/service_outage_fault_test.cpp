#include "card_fault_watch.h"
#include "fault_table.h"
#include "platform/dotenv.h"
#include "support/card_session_fixture.h"
#include "virtual_time_runner.h"

#include <QTest>

using namespace std::chrono_literals;

// The reference service, which answers both the card API and the realtime link here, dies as a
// crash would and comes back on the same port with the same data. The app runs in-process on
// the virtual clock, so the outage is virtual time; the service's death is real.
class ServiceOutageFaultTest : public QObject {
    Q_OBJECT

    CardSessionFixture m_card;
    FaultTable m_table{QStringLiteral("service_outage_fault_test")};

private slots:
    void initTestCase() {
        QVERIFY2(m_card.startService(), qPrintable(m_card.service->errorText()));
    }

    void init() {
        m_card.setUp();
        DotEnv::instance().loadText(m_card.service->dotEnv());
    }

    void cleanup() { m_card.tearDown(); }

    void theCardSessionResumesWhenTheServiceIsBack_data() {
        QTest::addColumn<int>("outageSeconds");
        QTest::newRow("15 s") << 15;
        QTest::newRow("90 s") << 90;
    }
    void theCardSessionResumesWhenTheServiceIsBack() {
        QFETCH(int, outageSeconds);
        FaultRow& row = m_table.start(
            QStringLiteral("service killed, back on its port after %1 s").arg(outageSeconds));
        auto screen = m_card.openCard(QStringLiteral("somchai"));
        QVERIFY(m_card.waitForCard(*screen));
        CardFaultWatch watch(m_card.clock, *screen);
        VirtualTimeRunner runner(m_card.clock, 1s);

        m_card.service->kill();
        runner.runFor(std::chrono::seconds(outageSeconds));
        QVERIFY(m_card.service->restart());
        // The card session the service still holds from before goes: only the app's own start
        // brings one back.
        m_card.service->admin("/sessions/drop", {{"eosId", m_card.eosId.toStdString()}});

        watch.recordResume(
            m_table, row,
            [&] {
                return watch.cardIsUp() &&
                       watch.serviceHasTheSession(*m_card.service, m_card.eosId);
            },
            "The card session did not resume within 120 s of the service's return");
    }
};

QTEST_GUILESS_MAIN(ServiceOutageFaultTest)
#include "service_outage_fault_test.moc"
