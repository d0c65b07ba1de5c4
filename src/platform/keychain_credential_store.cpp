#include "keychain_credential_store.h"

#include "failure.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace {

// Runs a prepared job to its end and turns its error into a StoreError.
QCoro::Task<QKeychain::Error> run(QKeychain::Job& job, bool missingIsError) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    const QKeychain::Error error = job.error();
    if (error == QKeychain::NoError || (error == QKeychain::EntryNotFound && !missingIsError))
        co_return error;
    throw StoreError(QStringLiteral("Credential store: ") + job.errorString());
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service)
    : _service(std::move(service)) {
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(const QString& key) {
    QKeychain::ReadPasswordJob job(_service);
    job.setKey(key);
    if (co_await run(job, false) == QKeychain::EntryNotFound)
        co_return std::nullopt;
    co_return job.textData();
}

QCoro::Task<void> KeychainCredentialStore::write(const QString& key, const QString& secret) {
    QKeychain::WritePasswordJob job(_service);
    job.setKey(key);
    job.setTextData(secret);
    co_await run(job, true);
}

QCoro::Task<void> KeychainCredentialStore::remove(const QString& key) {
    QKeychain::DeletePasswordJob job(_service);
    job.setKey(key);
    co_await run(job, false);
}
