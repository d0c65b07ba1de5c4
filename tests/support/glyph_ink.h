#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

// The ink of one glyph in a picture: the pixels far from the background, cut to their bounds.
// For the tests that check which font drew a symbol by its shape.
class GlyphInk {
public:
    // The first glyph from the left in `area` of `picture`: from its first column with ink to
    // the next two columns without.
    static GlyphInk firstIn(const QImage& picture, const QRect& area, const QColor& background);
    // `character` of the font in `fontFile`, at `pixelSize`, in `colour` on `background`.
    static GlyphInk drawn(const QString& fontFile, char32_t character, int pixelSize,
                          const QColor& colour, const QColor& background);

    bool isEmpty() const { return m_ink.isNull(); }
    QSize size() const { return m_ink.size(); }
    // How alike the two shapes are: their common ink over all of their ink, at the best shift
    // of up to a pixel either way (1 is the same shape).
    double likeness(const GlyphInk& other) const;
    // Both sizes and the likeness, for a failure's message: "12 × 13 against 12 × 12, alike to
    // 0.25".
    QString comparedWith(const GlyphInk& other) const;

private:
    QImage m_ink;
};
