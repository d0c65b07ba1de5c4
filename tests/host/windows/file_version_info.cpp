/*
 * Loads a file's version resource into one memory block and answers queries from it. The numeric
 * versions come from the fixed part, the texts from the string table of the first listed
 * translation.
 */
#include "file_version_info.h"

#include <QDir>

namespace {
// Each half holds two 16-bit numbers: 0x00010002 and 0x00030004 give 1.2.3.4.
std::array<int, 4> Numbers(DWORD high, DWORD low) {
    return {int(HIWORD(high)), int(LOWORD(high)), int(HIWORD(low)), int(LOWORD(low))};
}
} // namespace

FileVersionInfo::FileVersionInfo(const QString& path) {
    const auto* name = reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16());
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(name, &ignored);
    if (size == 0)
        return;
    QByteArray block(size, '\0');
    // Kept only when the read succeeds; otherwise m_block stays empty.
    if (GetFileVersionInfoW(name, 0, size, block.data()))
        m_block = block;
}

std::array<int, 4> FileVersionInfo::fileVersion() const {
    const VS_FIXEDFILEINFO* fixed = fixedPart();
    return fixed ? Numbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS) : std::array<int, 4>{};
}

std::array<int, 4> FileVersionInfo::productVersion() const {
    const VS_FIXEDFILEINFO* fixed = fixedPart();
    return fixed ? Numbers(fixed->dwProductVersionMS, fixed->dwProductVersionLS)
                 : std::array<int, 4>{};
}

// The result points into m_block, so it is not to be freed and is valid only while the block is
// unchanged.
const VS_FIXEDFILEINFO* FileVersionInfo::fixedPart() const {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(m_block.constData(), L"\\", reinterpret_cast<void**>(&fixed), &length))
        return nullptr;
    return fixed;
}

QString FileVersionInfo::text(const QString& name) const {
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(m_block.constData(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations), &length) ||
        length < sizeof(Translation))
        return {};
    // The table's name is language and code page, each as four hex digits padded with zeros:
    // 0x0409 and 0x04B0 give 040904b0.
    const QString path = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                             .arg(translations->language, 4, 16, QLatin1Char('0'))
                             .arg(translations->codePage, 4, 16, QLatin1Char('0'))
                             .arg(name);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(m_block.constData(), reinterpret_cast<const wchar_t*>(path.utf16()),
                        reinterpret_cast<void**>(&value), &length) ||
        length == 0)
        return {};
    // Copies up to the terminating null, so the text does not depend on m_block.
    return QString::fromWCharArray(value);
}
