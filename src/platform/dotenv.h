#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The app's configuration: key=value lines of the ".env" asset, loaded once at start-up.
class DotEnv {
public:
    static DotEnv& instance();

    // The member's own configuration, beside their preferences ($XDG_CONFIG_HOME/velmora/.env).
    static QString memberFilePath();
    // The file to load: the member's own when it sets a key, for all its keys (a file of their
    // own replaces the shipped one whole, so that no key of the shipped one mixes into it), else
    // the shipped one. A file of theirs that sets no key (the one the first start writes holds
    // only comments) leaves the shipped one in force.
    static QString effectiveFilePath(const QString& shippedFilePath);
    // The keys of a .env text, the later of two lines with the same key winning.
    static QHash<QString, QString> parse(const QByteArray& text);

    // Replaces what was loaded; on failure the configuration is left uninitialised.
    void load(const QString& path);
    void loadText(const QByteArray& text);
    void reset();

    bool isInitialized() const { return m_initialized; }
    // The file last given to load(), for messages; empty when the text came from loadText().
    const QString& source() const { return m_source; }
    // The key's value, or `fallback` when the loaded file does not have it. Throws
    // NotInitializedError when nothing was loaded.
    QString value(const QString& key, const QString& fallback) const;

private:
    bool m_initialized = false;
    QString m_source;
    QHash<QString, QString> m_values;
};
