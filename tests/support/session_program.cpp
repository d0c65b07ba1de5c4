/*
 * Installs in three chained steps, folder, program, .env, where the first failure skips the rest.
 * QFile::copy never overwrites, so a folder already holding the program leaves isInstalled()
 * false.
 */
#include "session_program.h"

#include "file_tree.h"

#include <QDir>
#include <QFile>

SessionProgram::SessionProgram(const QString& built, const QString& folder,
                               const QByteArray& dotEnv)
    : m_path(QDir(folder).filePath(QStringLiteral("velmora-session")))
    , m_dotEnvPath(QDir(folder).filePath(QStringLiteral("data/app_assets/.env"))) {
    m_installed = QDir().mkpath(folder) && QFile::copy(built, m_path) && setDotEnv(dotEnv);
}

bool SessionProgram::setDotEnv(const QByteArray& text) const {
    return writeFile(m_dotEnvPath, text);
}
