/*
 * Loads a shared library, finds its entry by name and wraps that address; a failure of either step
 * throws with the loader's own message.
 */
#include "app_module.h"

#include <QLibrary>

AppModule AppModule::load(const QString& path, const QString& entryName) {
    // Destroying a QLibrary does not unload it, so the entry stays callable after this local goes.
    QLibrary library(path);
    if (!library.load())
        throw LoadError("Cannot load the application module: " +
                        library.errorString().toStdString());
    const QByteArray name =
        entryName.isEmpty() ? QByteArray(defaultAppEntryName) : entryName.toUtf8();
    const auto entry = reinterpret_cast<AppEntry>(library.resolve(name.constData()));
    if (!entry)
        throw LoadError("The application module has no entry " + name.toStdString() + ": " +
                        library.errorString().toStdString());
    return AppModule(entry);
}
