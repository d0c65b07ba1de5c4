#include "device_info.h"

#include "installation_device_id_store.h"
#include "platform/failure.h"
#include "platform/log.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

const QString fallbackVersion = QStringLiteral("3.1.1.0");
constexpr qsizetype maxDeviceIdLength = 128;

DeviceInfoSources::Package readPackage() {
    const DeviceInfoSources::Package package{QStringLiteral(VELMORA_PACKAGE_VERSION),
                                             QStringLiteral(VELMORA_BUILD_NUMBER)};
    if (package.version.isEmpty() || package.buildNumber.isEmpty())
        throw StateError(QStringLiteral("The build carries no package version"));
    return package;
}

#ifdef Q_OS_WIN
// The first call passes no buffer and serves to learn the required size, which counts the
// terminating null. The second sets size to the length without that null, so the resize drops it:
// for "pc1" the sizes are 4, then 3. A failure gives an empty string.
QString computerDnsName() {
    DWORD size = 0;
    GetComputerNameExW(ComputerNameDnsFullyQualified, nullptr, &size);
    std::wstring name(size, L'\0');
    if (size == 0 || !GetComputerNameExW(ComputerNameDnsFullyQualified, name.data(), &size))
        return {};
    name.resize(size);
    return QString::fromStdWString(name);
}

QString windowsProductId() {
    wchar_t value[256];
    DWORD size = sizeof(value);
    const LSTATUS status =
        RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                     L"ProductID", RRF_RT_REG_SZ, nullptr, value, &size);
    if (status != ERROR_SUCCESS)
        return {};
    return QString::fromWCharArray(value);
}

DeviceInfoSources::Windows readWindows() {
    return {computerDnsName(), windowsProductId()};
}
#else
DeviceInfoSources::Windows readWindows() {
    throw StateError(
        QStringLiteral("Windows device information is not available on this platform"));
}
#endif

bool isAllowed(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '.' || u == ':' || u == '-';
}

} // namespace

DeviceInfoSources DeviceInfoSources::system() {
    return {readPackage, readWindows};
}

// Works on a copy and swaps one code unit for one "_", so the length changes only through the cut:
// "WIN-my pc-01" becomes "WIN-my_pc-01".
QString cleanDeviceId(const QString& raw) {
    QString cleaned = raw;
    for (QChar& c : cleaned)
        if (!isAllowed(c))
            c = QLatin1Char('_');
    return cleaned.left(maxDeviceIdLength);
}

QCoro::Task<DeviceInfo> getDeviceInfo(DeviceInfoSources sources) {
    QString version;
    try {
        const auto package = sources.package();
        version = package.version + QLatin1Char('.') + package.buildNumber;
    } catch (const std::exception& failure) {
        qCDebug(lcSession).noquote()
            << QStringLiteral("⚠️ Warning reading PackageInfo: ") + describeFailure(failure);
        version = fallbackVersion;
    }

    QString raw;
    bool useInstallationId = false;
    try {
        const auto windows = sources.windows();
        raw = QStringLiteral("WIN-") + windows.computerName + QLatin1Char('-') + windows.productId;
    } catch (const std::exception& failure) {
        qCDebug(lcSession).noquote()
            << QStringLiteral("⚠️ Warning reading DeviceInfo: ") + describeFailure(failure);
        useInstallationId = true;
    }
    // A failure to store a new installation id is not caught: there is no identifier without it.
    if (useInstallationId)
        raw = QStringLiteral("INSTALL-") + co_await installationDeviceIdStore().load();
    co_return DeviceInfo{cleanDeviceId(raw), version};
}
