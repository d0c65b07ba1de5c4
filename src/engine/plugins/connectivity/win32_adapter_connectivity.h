#pragma once

#include "platform/connectivity.h"

#include <QString>

#include <optional>

// In this order: the interface notifications need the IP definitions first.
#include <winsock2.h>
#include <ws2ipdef.h>

#include <iphlpapi.h>
#include <windows.h>

// Connectivity from the machine's network adapters (Windows): the kinds of the adapters that are
// up, told again whenever Windows reports an interface change. Qt's own Windows back end is a
// plug-in that not every Qt build ships; this one needs nothing beyond the system.
class Win32AdapterConnectivity : public Connectivity {
    Q_OBJECT
public:
    Win32AdapterConnectivity();
    ~Win32AdapterConnectivity() override;

    Kinds currentKinds() const override;

    // The kind of an adapter of interface type `interfaceType` (IF_TYPE_*) described so;
    // none for those that carry no outside traffic (loopback, tunnels).
    static std::optional<Kind> kindOf(unsigned interfaceType, const QString& description);

private:
    // Called by Windows on a thread of its own.
    static void CALLBACK interfaceChanged(void* context, MIB_IPINTERFACE_ROW* row,
                                          MIB_NOTIFICATION_TYPE type);
    void reportIfChanged();

    HANDLE m_notification = nullptr;
    Kinds m_reported;
};
