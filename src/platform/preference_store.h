#pragma once

#include <QCoroTask>
#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

// The per-user key-value store ($XDG_CONFIG_HOME/velmora/velmora.ini), keys at the top level.
// Every write reaches the disk before it completes, so other processes see it at their next
// reload; a store that cannot be read or written fails with PreferenceFileError (a StoreError).
class PreferenceStore {
public:
    explicit PreferenceStore(QString filePath = defaultFilePath());

    static QString defaultFilePath();
    static PreferenceStore& instance();
    // Replaces the process-wide store; nullptr puts the default one back.
    static void setInstance(PreferenceStore* store);
    static QCoro::Task<PreferenceStore*> get();

    const QString& filePath() const { return m_filePath; }

    // Re-reads the file, picking up what other writers stored meanwhile.
    QCoro::Task<void> reload();
    QCoro::Task<std::optional<QString>> readText(const QString& key);
    QCoro::Task<std::optional<bool>> readFlag(const QString& key);
    QCoro::Task<void> writeText(const QString& key, const QString& value);
    QCoro::Task<void> writeFlag(const QString& key, bool value);
    QCoro::Task<void> remove(const QString& key);

private:
    QSettings& settings();
    void checkStatus(const char* operation);
    void store(const QString& key, const QVariant& value);

    QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
};
