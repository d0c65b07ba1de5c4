#include "dotenv.h"

#include "failure.h"
#include "preference_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

DotEnv& DotEnv::instance() {
    static DotEnv env;
    return env;
}

QString DotEnv::memberFilePath() {
    return QFileInfo(PreferenceStore::defaultFilePath()).dir().filePath(QStringLiteral(".env"));
}

QString DotEnv::effectiveFilePath(const QString& shippedFilePath) {
    const QString member = memberFilePath();
    if (!QFileInfo::exists(member))
        return shippedFilePath;
    // One that cannot be read is still the member's: loading it says why it failed.
    QFile file(member);
    if (!file.open(QIODevice::ReadOnly))
        return member;
    return parse(file.readAll()).isEmpty() ? shippedFilePath : member;
}

void DotEnv::reset() {
    m_initialized = false;
    m_values.clear();
    m_source.clear();
}

void DotEnv::load(const QString& path) {
    reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw StoreError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    // Checked here as well as in loadText(), so that the error can name the file.
    if (text.trimmed().isEmpty())
        throw StoreError(QStringLiteral("The .env file %1 is empty").arg(path));
    loadText(text);
    // Set last, because the reset inside loadText() clears it.
    m_source = path;
}

void DotEnv::loadText(const QByteArray& text) {
    reset();
    if (text.trimmed().isEmpty())
        throw StoreError(QStringLiteral("The .env file is empty"));
    m_values = parse(text);
    m_initialized = true;
}

QHash<QString, QString> DotEnv::parse(const QByteArray& text) {
    QHash<QString, QString> values;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("export ")))
            line = line.mid(7).trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        QString value = line.mid(equals + 1).trimmed();
        const bool quoted =
            value.size() >= 2 &&
            (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))) &&
            value.endsWith(value.front());
        if (quoted)
            value = value.mid(1, value.size() - 2);
        values.insert(key, value);
    }
    return values;
}

QString DotEnv::value(const QString& key, const QString& fallback) const {
    if (!m_initialized)
        throw NotInitializedError(
            QStringLiteral("NotInitializedError: the .env configuration was not loaded"));
    return m_values.value(key, fallback);
}
