#include "symbol_font.h"

#include "platform/log.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

QString SymbolFont::file(const QString& assetDirectory) {
    return QDir(assetDirectory).filePath(QStringLiteral(VELMORA_SYMBOL_FONT));
}

bool SymbolFont::install(const QString& assetDirectory) {
    const QString path = file(assetDirectory);
    const QStringList loaded =
        QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path));
    if (loaded.isEmpty()) {
        qCWarning(lcStartup).noquote()
            << QStringLiteral("⚠️ Warning: the symbol font %1 cannot be loaded: "
                              "the system's fonts draw the views' symbols")
                   .arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Qt 6.4 has no application-wide fallback family: a font's further families are its first
    // fallbacks, before the system's (which know nothing of application fonts on Windows, and
    // put them last on Linux, after any system font that has the glyph). The first family goes
    // by the name of the font it is: one that Qt does not find, such as the alias "Sans Serif",
    // gives way to the next, and the symbol font would draw all the text.
    QFont font = QGuiApplication::font();
    font.setFamilies({QFontInfo(font).family(), loaded.first()});
    QGuiApplication::setFont(font);
    qCDebug(lcStartup).noquote() << QStringLiteral("Symbols from %1 (%2)")
                                        .arg(loaded.first(), QDir::toNativeSeparators(path));
    return true;
}
