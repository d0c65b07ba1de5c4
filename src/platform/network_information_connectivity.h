#pragma once

#include "connectivity.h"

class QNetworkInformation;

// Connectivity from Qt's QNetworkInformation. A machine may have no backend for it (no
// NetworkManager, for one): then this says so once in the log, reports "other" (reachability
// unknown, so not "none") and never signals a change.
class NetworkInformationConnectivity : public Connectivity {
    Q_OBJECT
public:
    NetworkInformationConnectivity();

    Kinds currentKinds() const override;

private:
    void reportIfChanged();

    QNetworkInformation* m_information = nullptr;
    Kinds m_reported;
};
