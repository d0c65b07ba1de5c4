#include "card_fault_watch.h"
#include "card_session_fixture.h"
#include "dotenv.h"
#include "fault_table.h"
#include "virtual_time_runner.h"

#include <QTest>

using namespace std::chrono_literals;

// The reference service, which answers both the card API and the realtime link here, dies as a
// crash would and comes back on the same port with the same data. The app runs in-process on
// the virtual clock, so the outage is virtual time; the service's death is real.
class ServiceOutageFaultTest : public QObject {
    Q_OBJECT

    CardSessionFixture _card;
    FaultTable _table{QStringLiteral("service_outage_fault_test")};

private slots:
    void initTestCase() { QVERIFY2(_card.startService(), qPrintable(_card.service->errorText())); }

    void init() {
        _card.setUp();
        DotEnv::instance().loadText(_card.service->dotEnv());
    }

    void cleanup() { _card.tearDown(); }

    void theCardSessionResumesWhenTheServiceIsBack_data() {
        QTest::addColumn<int>("outageSeconds");
        QTest::newRow("15 s") << 15;
        QTest::newRow("90 s") << 90;
    }
    void theCardSessionResumesWhenTheServiceIsBack() {
        QFETCH(int, outageSeconds);
        FaultRow& row = _table.start(
            QStringLiteral("service killed, back on its port after %1 s").arg(outageSeconds));
        auto screen = _card.openCard(QStringLiteral("somchai"));
        QVERIFY(_card.waitForCard(*screen));
        CardFaultWatch watch(_card.clock, *screen);
        VirtualTimeRunner runner(_card.clock, 1s);

        _card.service->kill();
        runner.runFor(std::chrono::seconds(outageSeconds));
        QVERIFY(_card.service->restart());
        // The card session the service still holds from before goes: only the app's own start
        // brings one back.
        _card.service->admin("/sessions/drop", {{"eosId", _card.eosId.toStdString()}});

        watch.recordResume(
            _table, row,
            [&] {
                return watch.cardIsUp() && watch.serviceHasTheSession(*_card.service, _card.eosId);
            },
            "The card session did not resume within 120 s of the service's return");
    }
};

QTEST_GUILESS_MAIN(ServiceOutageFaultTest)
#include "service_outage_fault_test.moc"
