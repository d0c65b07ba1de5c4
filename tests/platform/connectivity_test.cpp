/*
 * Checks the network-backed connectivity on whatever machine runs the test, then the replacement
 * of the shared instance by a test's own.
 */
#include "platform/connectivity.h"
#include "platform/log.h"
#include "platform/network_information_connectivity.h"

#include <QTest>

namespace {
class StillConnectivity : public Connectivity {
public:
    Kinds currentKinds() const override { return {Kind::Ethernet}; }
};
} // namespace

class ConnectivityTest : public QObject {
    Q_OBJECT

private slots:
    // Whatever this machine offers (a backend or none), the answer is usable and says so.
    void reportsKindsWithOrWithoutABackend() {
        // The capture must start before the connectivity object is made, or a line logged during
        // construction would be missed.
        LogCapture log;
        NetworkInformationConnectivity connectivity;
        const auto kinds = connectivity.currentKinds();
        QVERIFY(!kinds.isEmpty());
        // None means no connection, so it may not appear beside another kind.
        QVERIFY(!kinds.contains(Connectivity::Kind::None) || kinds.size() == 1);
        QCOMPARE(log.debugLines().size(), 1);
    }

    void letsTestsPutTheirOwnInPlace() {
        StillConnectivity still;
        Connectivity::setInstance(&still);
        QCOMPARE(&Connectivity::instance(), &still);
        // The replacement lives on this stack frame, so it must be withdrawn before the method
        // returns.
        Connectivity::setInstance(nullptr);
        QVERIFY(&Connectivity::instance() != &still);
    }
};

QTEST_GUILESS_MAIN(ConnectivityTest)
#include "connectivity_test.moc"
