#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <windows.h>

// The resources of an executable, read from the file without running it.
class ExecutableResources {
public:
    struct IconImage {
        int width;
        int height;
        int bitCount;
        QByteArray data;
    };

    explicit ExecutableResources(const QString& path);
    ~ExecutableResources();
    ExecutableResources(const ExecutableResources&) = delete;
    ExecutableResources& operator=(const ExecutableResources&) = delete;

    bool isLoaded() const { return m_module != nullptr; }
    // The images of an icon group, in the group's order, as its directory describes them.
    QList<IconImage> iconGroup(int id) const;
    QByteArray manifest(int id) const;

private:
    QByteArray resource(const wchar_t* type, int id) const;

    HMODULE m_module;
};
