#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

class Completion;

// A random identifier kept for the life of the installation, used as the device identifier
// wherever the machine's own data cannot be read. All callers share one load; a failed load is
// forgotten so that the next call tries again.
class InstallationDeviceIdStore {
public:
    // Fills a buffer of the given size with cryptographically secure random bytes.
    using RandomBytes = std::function<QByteArray(int size)>;

    explicit InstallationDeviceIdStore(RandomBytes randomBytes = secureRandomBytes);

    static QByteArray secureRandomBytes(int size);

    QCoro::Task<QString> load();

private:
    struct PendingLoad;

    QCoro::Task<void> runLoad(std::shared_ptr<PendingLoad> load);
    QCoro::Task<QString> readOrCreate();

    RandomBytes m_randomBytes;
    std::shared_ptr<PendingLoad> m_pending;
};

InstallationDeviceIdStore& installationDeviceIdStore();
