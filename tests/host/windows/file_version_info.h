#pragma once

#include <QByteArray>
#include <QString>

#include <windows.h>

#include <array>

// The version block of a file, as Windows reads it for the file's properties.
class FileVersionInfo {
public:
    explicit FileVersionInfo(const QString& path);

    bool isLoaded() const { return !m_block.isEmpty(); }
    // The four numbers of the fixed part: major, minor, patch, build.
    std::array<int, 4> fileVersion() const;
    std::array<int, 4> productVersion() const;
    // A value of the string table of the block's first translation.
    QString text(const QString& name) const;

private:
    const VS_FIXEDFILEINFO* fixedPart() const;

    QByteArray m_block;
};
