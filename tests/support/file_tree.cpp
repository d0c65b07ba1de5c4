/*
 * Copies files and folders and writes small files for tests. copyBuiltApp() relies on
 * copyFileTree() for each part and stops at the first failure, returning its name; what was copied
 * before stays in place.
 */
#include "file_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool copyFileTree(const QString& source, const QString& target) {
    const QFileInfo info(source);
    // QFile::copy() does not overwrite, so a file already at the target makes the copy fail,
    // whereas an existing folder is filled further.
    if (!info.isDir())
        return QFile::copy(source, target);
    if (!QDir().mkpath(target))
        return false;
    for (const QFileInfo& entry :
         QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!copyFileTree(entry.filePath(), target + QLatin1Char('/') + entry.fileName()))
            return false;
    return true;
}

QString copyBuiltApp(const QString& built, const QString& target, const QByteArray& dotEnv) {
    if (!QDir().mkpath(target))
        return target;
    const QDir from(built);
    const QDir to(target);
    QStringList parts = from.entryList({QStringLiteral("*.so")}, QDir::Files);
    parts << QStringLiteral("velmora") << QStringLiteral("data");
    for (const QString& part : parts)
        if (!copyFileTree(from.filePath(part), to.filePath(part)))
            return part;
    // Written after data/ is copied, because that copy supplies the folder and would refuse an
    // .env already there.
    QFile env(to.filePath(QStringLiteral("data/app_assets/.env")));
    if (!env.open(QIODevice::WriteOnly | QIODevice::Truncate) || env.write(dotEnv) != dotEnv.size())
        return env.fileName();
    return {};
}

bool writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    // The order matters: the folder must exist before the file can be opened.
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(text) == text.size();
}
