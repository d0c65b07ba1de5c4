/*
 * Reduces Qt's reachability and transport medium to one connectivity kind and signals only when
 * that kind differs from the last one recorded. The constructor records a starting kind, then
 * connects both Qt signals to the same slot, which works the kind out afresh instead of using the
 * signals' arguments.
 */
#include "network_information_connectivity.h"

#include "log.h"

#include <QNetworkInformation>

NetworkInformationConnectivity::NetworkInformationConnectivity() {
    if (!QNetworkInformation::loadDefaultBackend()) {
        Log::debug(lcEngine(),
                   QStringLiteral("⚠️ Warning: no network information backend on this machine; "
                                  "connectivity changes will not be reported"));
        return;
    }
    _information = QNetworkInformation::instance();
    Log::debug(lcEngine(),
               QStringLiteral("Network information backend: ") + _information->backendName());
    _reported = currentKinds();
    connect(_information, &QNetworkInformation::reachabilityChanged, this,
            &NetworkInformationConnectivity::reportIfChanged);
    connect(_information, &QNetworkInformation::transportMediumChanged, this,
            &NetworkInformationConnectivity::reportIfChanged);
}

Connectivity::Kinds NetworkInformationConnectivity::currentKinds() const {
    if (!_information)
        return {Kind::Other};
    // Tested before the medium, so a disconnected machine gives None even while Qt still names a
    // medium. Other reachability values, Unknown included, fall through to the medium.
    if (_information->reachability() == QNetworkInformation::Reachability::Disconnected)
        return {Kind::None};
    switch (_information->transportMedium()) {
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
    if (kinds == _reported)
        return;
    // Recorded before the signal goes out, so a slot that leads back here compares with the new
    // kind and does not report it twice.
    _reported = kinds;
    emit changed(kinds);
}
