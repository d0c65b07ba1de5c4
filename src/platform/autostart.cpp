#include "autostart.h"

#include <QFileInfo>

#ifdef Q_OS_WIN
#include "windows_run_value.h"

#include <QDir>
#else
#include "xdg_autostart_file.h"
#endif

namespace {
#ifdef Q_OS_WIN
// The program's quoted path and its arguments, quoted where they hold a space.
QString commandLineOf(const AutostartEntry& entry) {
    QString line = u'"' + QDir::toNativeSeparators(entry.program) + u'"';
    for (const QString& argument : entry.arguments)
        line += u' ' + (argument.contains(u' ') ? u'"' + argument + u'"' : argument);
    return line;
}
#endif
} // namespace

Autostart::Autostart(AutostartEntry entry)
    : m_entry(std::move(entry)) {
}

bool Autostart::namesThisProgram(const QString& program) const {
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity fileNames = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity fileNames = Qt::CaseSensitive;
#endif
    return QFileInfo(program).fileName().compare(QFileInfo(m_entry.program).fileName(),
                                                 fileNames) == 0;
}

#ifdef Q_OS_WIN
bool Autostart::isEnabled() const {
    const std::optional<QString> program = WindowsRunValue(m_entry.name).startedProgram();
    return program && namesThisProgram(*program);
}

void Autostart::enable() {
    WindowsRunValue(m_entry.name).write(commandLineOf(m_entry));
}

void Autostart::disable() {
    WindowsRunValue(m_entry.name).remove();
}
#else
bool Autostart::isEnabled() const {
    const std::optional<QString> program = XdgAutostartFile(m_entry.appId).startedProgram();
    return program && namesThisProgram(*program);
}

void Autostart::enable() {
    XdgAutostartFile(m_entry.appId).write(m_entry);
}

void Autostart::disable() {
    XdgAutostartFile(m_entry.appId).remove();
}
#endif
