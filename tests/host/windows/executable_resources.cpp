/*
 * Maps an executable as data and copies resources out of it by type and number. An icon group is
 * read in two stages: its directory lists the images, and each entry's id then leads to the
 * RT_ICON resource with the image's bytes.
 */
#include "executable_resources.h"

#include <QDir>

#include <cstring>

namespace {
// The layout of RT_GROUP_ICON: a directory, then one entry per image naming its RT_ICON.
#pragma pack(push, 2)
struct GroupIconDirectory {
    WORD reserved;
    WORD type;
    WORD count;
};
// Packed to 2 bytes, an entry takes 14 bytes; default alignment would make it 16 and misplace the
// entries after the first.
struct GroupIconEntry {
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInResource;
    WORD id;
};
#pragma pack(pop)

// A side of 256 does not fit in a byte, so the format stores it as 0.
int Side(BYTE stored) {
    return stored == 0 ? 256 : stored;
}
} // namespace

ExecutableResources::ExecutableResources(const QString& path)
    : m_module(
          LoadLibraryExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                         nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
}

ExecutableResources::~ExecutableResources() {
    if (m_module)
        FreeLibrary(m_module);
}

QList<ExecutableResources::IconImage> ExecutableResources::iconGroup(int id) const {
    const QByteArray group = resource(RT_GROUP_ICON, id);
    QList<IconImage> images;
    if (group.size() < qsizetype(sizeof(GroupIconDirectory)))
        return images;
    GroupIconDirectory directory;
    std::memcpy(&directory, group.constData(), sizeof(directory));
    for (int i = 0; i < directory.count; ++i) {
        const qsizetype offset = sizeof(GroupIconDirectory) + i * sizeof(GroupIconEntry);
        // A group cut short yields the entries that fit. Entry 2, for example, starts at 6 + 2 *
        // 14 = 34 and needs 48 bytes.
        if (group.size() < offset + qsizetype(sizeof(GroupIconEntry)))
            break;
        GroupIconEntry entry;
        std::memcpy(&entry, group.constData() + offset, sizeof(entry));
        images.append(
            {Side(entry.width), Side(entry.height), entry.bitCount, resource(RT_ICON, entry.id)});
    }
    return images;
}

QByteArray ExecutableResources::manifest(int id) const {
    return resource(RT_MANIFEST, id);
}

QByteArray ExecutableResources::resource(const wchar_t* type, int id) const {
    HRSRC found = FindResourceW(m_module, MAKEINTRESOURCEW(id), type);
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(m_module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return {};
    // Copies the bytes, so the result outlives the module.
    return QByteArray(static_cast<const char*>(data), SizeofResource(m_module, found));
}
