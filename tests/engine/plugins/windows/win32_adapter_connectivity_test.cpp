/*
 * Checks how an adapter's interface type and description become a connection kind, then reads the
 * adapters of the running machine and checks rules that hold whatever it has.
 */
#include "engine/plugins/connectivity/win32_adapter_connectivity.h"

#include <QTest>

using Kind = Connectivity::Kind;

// The connectivity of a Windows machine's adapters, run under Wine.
class Win32AdapterConnectivityTest : public QObject {
    Q_OBJECT
private slots:
    void adapterKinds_data() {
        QTest::addColumn<unsigned>("interfaceType");
        QTest::addColumn<QString>("description");
        // An empty optional means that the adapter does not count as a connection, as for loopback
        // and tunnels. That is not the same as Kind::None, which describes a machine without any.
        QTest::addColumn<std::optional<Kind>>("kind");
        QTest::newRow("loopback") << 24u << "Software Loopback Interface 1"
                                  << std::optional<Kind>();
        QTest::newRow("tunnel") << 131u << "Teredo Tunneling Pseudo-Interface"
                                << std::optional<Kind>();
        QTest::newRow("wifi") << 71u << "Intel Wi-Fi 6 AX201" << std::optional(Kind::Wifi);
        QTest::newRow("ethernet") << 6u << "Realtek PCIe GbE" << std::optional(Kind::Ethernet);
        // The type is 6, as for the Ethernet row above, so only the description can tell the two
        // apart.
        QTest::newRow("bluetooth network")
            << 6u << "Bluetooth Device (Personal Area Network)" << std::optional(Kind::Bluetooth);
        QTest::newRow("mobile broadband")
            << 243u << "Mobile Broadband Connection" << std::optional(Kind::Mobile);
        QTest::newRow("mobile broadband, CDMA")
            << 244u << "CDMA modem" << std::optional(Kind::Mobile);
        // A type without a kind of its own still counts as a connection and gives Other, not an
        // empty result.
        QTest::newRow("dial-up") << 23u << "WAN Miniport (PPPOE)" << std::optional(Kind::Other);
    }

    void adapterKinds() {
        QFETCH(unsigned, interfaceType);
        QFETCH(QString, description);
        QFETCH(std::optional<Kind>, kind);
        QCOMPARE(Win32AdapterConnectivity::kindOf(interfaceType, description), kind);
    }

    // What the machine has now: each kind once, and "none" only alone.
    void theMachinesAdapters() {
        const Win32AdapterConnectivity connectivity;
        const Connectivity::Kinds kinds = connectivity.currentKinds();
        QVERIFY(!kinds.isEmpty());
        QVERIFY(!kinds.contains(Kind::None) || kinds.size() == 1);
        // Two adapters of one kind must be merged: two Ethernet cards give Ethernet once.
        for (const Kind kind : kinds)
            QCOMPARE(kinds.count(kind), 1);
    }
};

// Nothing here needs a window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(Win32AdapterConnectivityTest)
#include "win32_adapter_connectivity_test.moc"
