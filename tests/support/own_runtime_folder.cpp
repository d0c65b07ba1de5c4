/*
 * Makes a temporary folder owner-only, then points XDG_RUNTIME_DIR at it; a failed step skips the
 * rest.
 */
#include "own_runtime_folder.h"

#include <QFile>

OwnRuntimeFolder::OwnRuntimeFolder() {
    m_valid =
        m_folder.isValid() &&
        QFile::setPermissions(m_folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner) &&
        qputenv("XDG_RUNTIME_DIR", m_folder.path().toUtf8());
}
