#include "xdg_autostart_file.h"

#include "desktop_entry_exec.h"
#include "failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
const QString entryGroup = QStringLiteral("[Desktop Entry]");

// The keys of the file's [Desktop Entry] group, as written.
QHash<QString, QString> entryKeys(const QByteArray& text) {
    QHash<QString, QString> keys;
    bool inEntry = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inEntry = line == entryGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inEntry && equals > 0)
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}
} // namespace

XdgAutostartFile::XdgAutostartFile(const QString& appId)
    : m_path(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                 .filePath(QStringLiteral("autostart/") + appId + QStringLiteral(".desktop"))) {
}

std::optional<QString> XdgAutostartFile::startedProgram() const {
    // A folder of the entry's name is no entry the desktop starts.
    if (!QFileInfo(m_path).isFile())
        return std::nullopt;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Cannot read the autostart entry %1: %2")
                             .arg(m_path, file.errorString()));
    const QHash<QString, QString> keys = entryKeys(file.readAll());
    if (keys.value(QStringLiteral("Hidden")) == u"true" ||
        keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == u"false")
        return std::nullopt;
    const std::optional<QStringList> command =
        DesktopEntryExec::argumentsOf(keys.value(QStringLiteral("Exec")));
    if (!command || command->isEmpty())
        return std::nullopt;
    return command->first();
}

void XdgAutostartFile::write(const AutostartEntry& entry) const {
    const QString folder = QFileInfo(m_path).path();
    if (!QDir().mkpath(folder))
        throw StoreError(QStringLiteral("Cannot make the autostart folder %1").arg(folder));
    const QString text = entryGroup + QStringLiteral("\nType=Application\nName=") + entry.name +
                         QStringLiteral("\nExec=") +
                         DesktopEntryExec::valueOf(QStringList{entry.program} + entry.arguments) +
                         QStringLiteral("\nIcon=") + entry.appId +
                         QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw StoreError(QStringLiteral("Cannot write the autostart entry %1: %2")
                             .arg(m_path, file.errorString()));
}

void XdgAutostartFile::remove() const {
    QFile file(m_path);
    if (!QFileInfo::exists(m_path) && !QFileInfo(m_path).isSymLink())
        return;
    if (!file.remove())
        throw StoreError(QStringLiteral("Cannot remove the autostart entry %1: %2")
                             .arg(m_path, file.errorString()));
}
