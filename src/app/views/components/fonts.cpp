#include "fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <algorithm>

namespace {
// What the views' sizes are written for: the usual desktop font of Windows and of a Linux
// desktop that sets none.
constexpr qreal writtenPointSize = 9;
} // namespace

Fonts::Fonts(QObject* parent)
    : QObject(parent) {
    followApplicationFont();
    connect(qGuiApp, &QGuiApplication::fontChanged, this, &Fonts::followApplicationFont);
}

void Fonts::followApplicationFont() {
    const qreal points = QGuiApplication::font().pointSizeF();
    const qreal scale = points > 0 ? std::max<qreal>(1, points / writtenPointSize) : 1;
    if (scale == m_textScale)
        return;
    m_textScale = scale;
    emit textScaleChanged();
}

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
