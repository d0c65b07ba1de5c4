/*
 * Maps the reachability and transport medium Qt reports to a connectivity kind and signals when
 * the mapped result differs from the last one. Both Qt signals lead to the same check.
 */
#include "network_information_connectivity.h"

#include "log.h"

#include <QNetworkInformation>

NetworkInformationConnectivity::NetworkInformationConnectivity() {
    if (!QNetworkInformation::loadDefaultBackend()) {
        qCDebug(lcEngine).noquote()
            << QStringLiteral("⚠️ Warning: no network information backend on this machine; "
                              "connectivity changes will not be reported");
        return;
    }
    m_information = QNetworkInformation::instance();
    qCDebug(lcEngine).noquote() << QStringLiteral("Network information backend: ") +
                                       m_information->backendName();
    // Taken before the signals are connected, so the first one is compared with the real starting
    // state and not with an empty set.
    m_reported = currentKinds();
    connect(m_information, &QNetworkInformation::reachabilityChanged, this,
            &NetworkInformationConnectivity::reportIfChanged);
    connect(m_information, &QNetworkInformation::transportMediumChanged, this,
            &NetworkInformationConnectivity::reportIfChanged);
}

Connectivity::Kinds NetworkInformationConnectivity::currentKinds() const {
    if (!m_information)
        return {Kind::Other};
    // Disconnected outranks the medium. Every other reachability, unknown or local only included,
    // is judged by the medium alone.
    if (m_information->reachability() == QNetworkInformation::Reachability::Disconnected)
        return {Kind::None};
    switch (m_information->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return {Kind::Ethernet};
    case QNetworkInformation::TransportMedium::WiFi:
        return {Kind::Wifi};
    case QNetworkInformation::TransportMedium::Cellular:
        return {Kind::Mobile};
    case QNetworkInformation::TransportMedium::Bluetooth:
        return {Kind::Bluetooth};
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    return {Kind::Other};
}

// Reachability and medium often change together; one report per actual change.
void NetworkInformationConnectivity::reportIfChanged() {
    const Kinds kinds = currentKinds();
    // If the link drops and the medium then turns Unknown, the first signal reports None and the
    // second finds None again and stops here.
    if (kinds == m_reported)
        return;
    // Stored before the signal goes out, so a slot that leads back here compares with the new
    // kinds.
    m_reported = kinds;
    emit changed(kinds);
}
