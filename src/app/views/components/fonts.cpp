#include "fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

QFont Fonts::monospace(int pixelSize, bool bold) const {
    // The system's font by the name of the font it is: a family that Qt does not find, such as
    // the alias "monospace", gives way to the next one, which would be the symbol font.
    QStringList families = QGuiApplication::font().families();
    if (!families.isEmpty())
        families.removeFirst();
    families.prepend(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
