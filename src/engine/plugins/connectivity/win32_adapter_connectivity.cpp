#include "win32_adapter_connectivity.h"

#include "platform/log.h"

#include <vector>

namespace {
// Mobile broadband adapters; older SDK headers do not name them.
constexpr unsigned mobileBroadband = 243;
constexpr unsigned mobileBroadbandCdma = 244;
} // namespace

Win32AdapterConnectivity::Win32AdapterConnectivity()
    : m_reported(currentKinds()) {
    if (NotifyIpInterfaceChange(AF_UNSPEC, &Win32AdapterConnectivity::interfaceChanged, this, FALSE,
                                &m_notification) != NO_ERROR) {
        m_notification = nullptr;
        qCDebug(lcEngine).noquote()
            << QStringLiteral("⚠️ Warning: network interface changes cannot be followed; "
                              "connectivity changes will not be reported");
    }
}

Win32AdapterConnectivity::~Win32AdapterConnectivity() {
    // Returns once no callback runs any more, so none reaches a destroyed object.
    if (m_notification)
        CancelMibChangeNotify2(m_notification);
}

std::optional<Connectivity::Kind> Win32AdapterConnectivity::kindOf(unsigned interfaceType,
                                                                   const QString& description) {
    switch (interfaceType) {
    case IF_TYPE_SOFTWARE_LOOPBACK:
    case IF_TYPE_TUNNEL:
        return std::nullopt;
    case IF_TYPE_IEEE80211:
        return Kind::Wifi;
    case mobileBroadband:
    case mobileBroadbandCdma:
        return Kind::Mobile;
    case IF_TYPE_ETHERNET_CSMACD:
        // Windows shows a Bluetooth network as an Ethernet adapter; only its name tells.
        return description.contains(QLatin1String("Bluetooth"), Qt::CaseInsensitive)
                   ? Kind::Bluetooth
                   : Kind::Ethernet;
    default:
        return Kind::Other;
    }
}

Connectivity::Kinds Win32AdapterConnectivity::currentKinds() const {
    constexpr ULONG flags =
        GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // The list may grow between the two calls; a few tries are enough.
    for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result =
            GetAdaptersAddresses(AF_UNSPEC, flags, nullptr,
                                 reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result == ERROR_NO_DATA)
        return {Kind::None};
    // Reachability unknown is not "none".
    if (result != NO_ERROR)
        return {Kind::Other};

    Kinds kinds;
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter;
         adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp)
            continue;
        const auto kind = kindOf(adapter->IfType, QString::fromWCharArray(adapter->Description));
        if (kind && !kinds.contains(*kind))
            kinds.append(*kind);
    }
    return kinds.isEmpty() ? Kinds{Kind::None} : kinds;
}

void CALLBACK Win32AdapterConnectivity::interfaceChanged(void* context, MIB_IPINTERFACE_ROW*,
                                                         MIB_NOTIFICATION_TYPE) {
    // Back on the object's own thread, where the listeners are.
    QMetaObject::invokeMethod(static_cast<Win32AdapterConnectivity*>(context),
                              &Win32AdapterConnectivity::reportIfChanged, Qt::QueuedConnection);
}

// Several interface changes come together for one change of the network; one report for each
// change of the kinds.
void Win32AdapterConnectivity::reportIfChanged() {
    const Kinds kinds = currentKinds();
    if (kinds == m_reported)
        return;
    m_reported = kinds;
    emit changed(kinds);
}
