#pragma once

#include <QtGlobal>

// Which kind of package a new version is offered in: the Windows app installs the MSIX package,
// anywhere else that package is of no use and the plain download is the one to open.
enum class UpdatePlatform { Linux, Windows };

// The platform this build runs on.
constexpr UpdatePlatform builtUpdatePlatform() {
#ifdef Q_OS_WIN
    return UpdatePlatform::Windows;
#else
    return UpdatePlatform::Linux;
#endif
}
