#include "keychain_credential_store.h"

#include "failure.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#ifdef Q_OS_LINUX
#include "linux_secret_service.h"
#endif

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

// A keychain that found nothing may have had nothing to look in: on Linux a locked or missing
// collection answers like an empty one.
QCoro::Task<void> requireOpenKeychain() {
#ifdef Q_OS_LINUX
    co_await LinuxSecretService::requireOpenDefaultCollection();
#else
    co_return;
#endif
}

// Runs one operation of the store; after a failure the next operation starts afresh.
template <typename T> QCoro::Task<T> recovering(QCoro::Task<T> operation) {
    std::exception_ptr failure;
    try {
        co_return co_await std::move(operation);
    } catch (const StoreError&) {
        failure = std::current_exception();
    }
#ifdef Q_OS_LINUX
    LinuxSecretService::dropConnection();
#endif
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<QString>> readSecret(QString service, QString key) {
    QKeychain::ReadPasswordJob job(service);
    job.setKey(key);
    if (co_await run(job, false) == QKeychain::EntryNotFound) {
        co_await requireOpenKeychain();
        co_return std::nullopt;
    }
    co_return job.textData();
}

QCoro::Task<void> writeSecret(QString service, QString key, QString secret) {
    QKeychain::WritePasswordJob job(service);
    job.setKey(key);
    job.setTextData(secret);
    co_await run(job, true);
}

QCoro::Task<void> removeSecret(QString service, QString key) {
    QKeychain::DeletePasswordJob job(service);
    job.setKey(key);
    co_await run(job, false);
    // The job reports success alike when it removed the secret and when it could not see it.
    co_await requireOpenKeychain();
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service)
    : m_service(std::move(service)) {
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(const QString& key) {
    return recovering(readSecret(m_service, key));
}

QCoro::Task<void> KeychainCredentialStore::write(const QString& key, const QString& secret) {
    return recovering(writeSecret(m_service, key, secret));
}

QCoro::Task<void> KeychainCredentialStore::remove(const QString& key) {
    return recovering(removeSecret(m_service, key));
}
