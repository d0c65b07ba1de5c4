/*
 * Keeps texts and flags in an INI file through one QSettings object, created on first use. Reads
 * check the status before they look up a value; writes sync to disk and check it afterwards. A
 * failed check discards the QSettings object, so the next access opens the file again. The
 * coroutines here await nothing: their file work runs on the calling thread.
 */
#include "preference_store.h"

#include "failure.h"

#include <QDir>
#include <QFileInfo>

namespace {
PreferenceStore* overriddenStore = nullptr;
}

PreferenceStore::PreferenceStore(QString filePath)
    : m_filePath(std::move(filePath)) {
}

QString PreferenceStore::defaultFilePath() {
    // This short-lived QSettings is made only to ask Qt for the path.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmora"),
                     QStringLiteral("velmora"))
        .fileName();
}

PreferenceStore& PreferenceStore::instance() {
    if (overriddenStore)
        return *overriddenStore;
    static PreferenceStore store;
    return store;
}

void PreferenceStore::setInstance(PreferenceStore* store) {
    // The pointer is borrowed, so the store must live until another one or nullptr takes its
    // place.
    overriddenStore = store;
}

QCoro::Task<PreferenceStore*> PreferenceStore::get() {
    co_return &instance();
}

QSettings& PreferenceStore::settings() {
    if (!m_settings)
        m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    return *m_settings;
}

void PreferenceStore::checkStatus(const char* operation) {
    const QSettings::Status status = settings().status();
    if (status == QSettings::NoError)
        return;
    // QSettings keeps its first error; start over so that a later attempt is judged afresh.
    m_settings.reset();
    const QString reason = status == QSettings::AccessError ? QStringLiteral("access denied")
                                                            : QStringLiteral("malformed file");
    throw PreferenceFileError(QStringLiteral("Cannot %1 preferences at %2 (%3)")
                                  .arg(QLatin1String(operation), m_filePath, reason),
                              QDir::toNativeSeparators(QFileInfo(m_filePath).absolutePath()));
}

QCoro::Task<void> PreferenceStore::reload() {
    settings().sync();
    checkStatus("read");
    co_return;
}

QCoro::Task<std::optional<QString>> PreferenceStore::readText(const QString& key) {
    // This also opens the file if no QSettings exists yet, so a malformed file throws instead of
    // looking like a missing key.
    checkStatus("read");
    const QVariant value = settings().value(key);
    if (!value.isValid())
        co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<std::optional<bool>> PreferenceStore::readFlag(const QString& key) {
    checkStatus("read");
    const QVariant value = settings().value(key);
    if (!value.isValid())
        co_return std::nullopt;
    // Only the exact text "true" counts: "TRUE" or "1" reads as false. A missing key has already
    // returned nullopt above.
    co_return value.toString() == QLatin1String("true");
}

void PreferenceStore::store(const QString& key, const QVariant& value) {
    // An invalid QVariant stands for removal. An empty string makes a valid one, so it is stored
    // as a value.
    if (value.isValid())
        settings().setValue(key, value);
    else
        settings().remove(key);
    // setValue() and remove() change only memory; sync() does the writing and reports failure
    // through the status alone, which is why the check follows it.
    settings().sync();
    checkStatus("write");
}

QCoro::Task<void> PreferenceStore::writeText(const QString& key, const QString& value) {
    store(key, value);
    co_return;
}

QCoro::Task<void> PreferenceStore::writeFlag(const QString& key, bool value) {
    store(key, value ? QStringLiteral("true") : QStringLiteral("false"));
    co_return;
}

QCoro::Task<void> PreferenceStore::remove(const QString& key) {
    store(key, QVariant());
    co_return;
}
