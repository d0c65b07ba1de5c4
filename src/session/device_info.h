#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

// What every card-session call and the realtime link say about this device.
struct DeviceInfo {
    QString deviceId; // sent as `hwid`; suffix of the per-device realtime events
    QString version;  // package version + "." + build number
};

// Where getDeviceInfo reads from; each source throws when it cannot be read.
struct DeviceInfoSources {
    struct Package {
        QString version;
        QString buildNumber;
    };
    struct Windows {
        QString computerName;
        QString productId;
    };

    std::function<Package()> package;
    std::function<Windows()> windows;

    static DeviceInfoSources system();
};

// Built afresh on each call; fails only when a new installation id cannot be stored.
QCoro::Task<DeviceInfo> getDeviceInfo(DeviceInfoSources sources = DeviceInfoSources::system());

// Keeps the characters the service accepts in an identifier (others become "_", per UTF-16
// code unit) and cuts to 128 code units.
QString cleanDeviceId(const QString& raw);
