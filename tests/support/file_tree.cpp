#include "file_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool copyFileTree(const QString& source, const QString& target) {
    const QFileInfo info(source);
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
