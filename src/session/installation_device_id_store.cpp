/*
 * Hands out one random identifier per installation. The first load() starts runLoad, which reads
 * the stored id or creates and writes one, while concurrent callers wait on the same PendingLoad.
 * After a success that object stays in m_pending, so later calls get the id without reading the
 * preferences again. After a failure it is dropped and its waiters get the exception.
 */
#include "installation_device_id_store.h"

#include "platform/completion.h"
#include "platform/failure.h"
#include "platform/preference_store.h"
#include "stored_keys.h"

#include <QRandomGenerator>

struct InstallationDeviceIdStore::PendingLoad {
    std::shared_ptr<Completion> done = Completion::create();
    QString id;
};

InstallationDeviceIdStore::InstallationDeviceIdStore(RandomBytes randomBytes)
    : m_randomBytes(std::move(randomBytes)) {
}

InstallationDeviceIdStore& installationDeviceIdStore() {
    static InstallationDeviceIdStore store;
    return store;
}

QByteArray InstallationDeviceIdStore::secureRandomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}

QCoro::Task<QString> InstallationDeviceIdStore::load() {
    std::shared_ptr<PendingLoad> pending = m_pending;
    if (!pending) {
        pending = std::make_shared<PendingLoad>();
        // Set before runLoad starts: the load runs at once up to its first suspension, and its
        // failure path compares m_pending with its own load.
        m_pending = pending;
        runLoad(pending);
    }
    co_await pending->done->wait();
    co_return QString(pending->id); // a copy: QCoro moves from an lvalue named in co_return
}

QCoro::Task<void> InstallationDeviceIdStore::runLoad(std::shared_ptr<PendingLoad> load) {
    try {
        load->id = co_await readOrCreate();
        load->done->complete();
    } catch (...) {
        if (m_pending == load)
            m_pending.reset();
        load->done->fail(std::current_exception());
    }
}

QCoro::Task<QString> InstallationDeviceIdStore::readOrCreate() {
    PreferenceStore& preferences = *co_await PreferenceStore::get();
    const auto stored = co_await preferences.readText(StoredKeys::installationId);
    // An empty stored value counts as missing and is replaced.
    if (stored && !stored->isEmpty())
        co_return *stored;

    // 16 random bytes become 32 hex digits, characters that cleanDeviceId leaves as they are.
    const QString id = QString::fromLatin1(m_randomBytes(16).toHex());
    try {
        co_await preferences.writeText(StoredKeys::installationId, id);
    } catch (const StoreError&) {
        throw StateError(QStringLiteral("Cannot persist the online card device ID"));
    }
    co_return id;
}
