#pragma once

#include <QByteArray>
#include <QString>

// Copies a file, or a folder with everything in it (hidden files included), to `target`; false
// when any part could not be copied.
bool copyFileTree(const QString& source, const QString& target);
// Copies the app of the build tree `built` (the host `velmora`, its modules and data/) to the
// folder `target`, as a member's copy elsewhere, with `dotEnv` as its .env. What could not be
// copied or written; empty when everything was.
QString copyBuiltApp(const QString& built, const QString& target, const QByteArray& dotEnv);
// Writes `text` to the file at `path`, making its folder first; false when any of it failed.
bool writeFile(const QString& path, const QByteArray& text);
