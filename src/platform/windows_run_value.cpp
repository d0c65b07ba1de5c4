#include "windows_run_value.h"

#include "failure.h"

#include <windows.h>

#include <vector>

namespace {
const wchar_t* const runKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t* const approvalKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

QString keyText(const wchar_t* key, const QString& name) {
    return QStringLiteral("HKEY_CURRENT_USER\\") + QString::fromWCharArray(key) + u'\\' + name;
}

[[noreturn]] void refused(const char* what, const wchar_t* key, const QString& name,
                          LSTATUS status) {
    throw StoreError(
        QStringLiteral("Cannot %1 %2: %3")
            .arg(QLatin1String(what), keyText(key, name), qt_error_string(int(status))));
}

void deleteValue(const wchar_t* key, const QString& name) {
    const LSTATUS status =
        RegDeleteKeyValueW(HKEY_CURRENT_USER, key, reinterpret_cast<LPCWSTR>(name.utf16()));
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        refused("remove", key, name, status);
}

// The program a command line starts: its first argument, in quotes or up to a space.
QString programOf(const QString& commandLine) {
    const QString line = commandLine.trimmed();
    if (line.startsWith(u'"'))
        return line.mid(1, line.indexOf(u'"', 1) - 1);
    return line.left(line.indexOf(u' '));
}
} // namespace

WindowsRunValue::WindowsRunValue(QString name)
    : m_name(std::move(name)) {
}

std::optional<QString> WindowsRunValue::startedProgram() const {
    const auto name = reinterpret_cast<LPCWSTR>(m_name.utf16());
    // REG_EXPAND_SZ values come back expanded.
    DWORD bytes = 0;
    LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, runKey, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_UNSUPPORTED_TYPE)
        return std::nullopt;
    std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1);
    if (status == ERROR_SUCCESS)
        status = RegGetValueW(HKEY_CURRENT_USER, runKey, name, RRF_RT_REG_SZ, nullptr, data.data(),
                              &bytes);
    if (status != ERROR_SUCCESS)
        refused("read", runKey, m_name, status);
    if (isTurnedOff())
        return std::nullopt;
    const QString program = programOf(QString::fromWCharArray(data.data()));
    if (program.isEmpty())
        return std::nullopt;
    return program;
}

bool WindowsRunValue::isTurnedOff() const {
    // The mark's first byte is even while the value may start and odd once it was turned off;
    // eight bytes of the time it was turned off follow.
    BYTE mark[64]{};
    DWORD bytes = sizeof(mark);
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, approvalKey, reinterpret_cast<LPCWSTR>(m_name.utf16()),
                     RRF_RT_REG_BINARY, nullptr, mark, &bytes);
    // A value of another type or size is no mark of Windows'.
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_UNSUPPORTED_TYPE ||
        status == ERROR_MORE_DATA)
        return false;
    if (status != ERROR_SUCCESS)
        refused("read", approvalKey, m_name, status);
    return bytes > 0 && (mark[0] & 1) != 0;
}

void WindowsRunValue::write(const QString& commandLine) const {
    const LSTATUS status = RegSetKeyValueW(
        HKEY_CURRENT_USER, runKey, reinterpret_cast<LPCWSTR>(m_name.utf16()), REG_SZ,
        commandLine.utf16(), DWORD((commandLine.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS)
        refused("write", runKey, m_name, status);
    deleteValue(approvalKey, m_name);
}

void WindowsRunValue::remove() const {
    deleteValue(runKey, m_name);
    deleteValue(approvalKey, m_name);
}
