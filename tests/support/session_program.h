#pragma once

#include <QByteArray>
#include <QString>

// The background runner's program, velmora-session, copied from the build (`built`) into the
// folder `folder` beside a data/app_assets/.env of its own, as the built tree has it.
class SessionProgram {
public:
    SessionProgram(const QString& built, const QString& folder, const QByteArray& dotEnv);

    // False when the program or its .env could not be put in place.
    bool isInstalled() const { return m_installed; }
    const QString& path() const { return m_path; }
    // Writes the .env the program reads anew; false when it could not.
    bool setDotEnv(const QByteArray& text) const;

private:
    QString m_path;
    QString m_dotEnvPath;
    bool m_installed = false;
};
