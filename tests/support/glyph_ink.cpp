/*
 * Reduces a glyph to a one-bit image of its ink, cut to its bounds, so that shapes can be compared
 * whatever their colours. firstIn() cuts it from a picture, drawn() renders a font's character and
 * passes the canvas through firstIn(), and likeness() scores two results. A null image stands for
 * no glyph found.
 */
#include "glyph_ink.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cstdlib>

namespace {
// Antialiased edges count as ink when they are nearer the glyph's colour than the background's.
bool isInk(QRgb pixel, const QColor& background) {
    // The channel that differs most decides. On white, a grey of 150 is 105 away and counts as
    // ink; a grey of 170 is 85 away and does not.
    const int distance = std::max({std::abs(qRed(pixel) - background.red()),
                                   std::abs(qGreen(pixel) - background.green()),
                                   std::abs(qBlue(pixel) - background.blue())});
    return distance > 96;
}

// Outside the image there is no ink, so callers may pass shifted coordinates unchecked.
bool inkAt(const QImage& ink, int x, int y) {
    return x >= 0 && y >= 0 && x < ink.width() && y < ink.height() && ink.pixelIndex(x, y) == 1;
}
} // namespace

GlyphInk GlyphInk::firstIn(const QImage& picture, const QRect& area, const QColor& background) {
    const QRect inside = area.intersected(picture.rect());
    const auto columnHasInk = [&](int x) {
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (isInk(picture.pixel(x, y), background))
                return true;
        return false;
    };
    int left = inside.left();
    while (left <= inside.right() && !columnHasInk(left))
        ++left;
    if (left > inside.right())
        return {};
    int right = left;
    // Looking two columns ahead bridges a gap of one: with ink in 10 to 12 and 14, and none in 15
    // and 16, the glyph ends at 14.
    while (right + 2 <= inside.right() && (columnHasInk(right + 1) || columnHasInk(right + 2)))
        ++right;
    // The bounds start inverted so that the first ink pixel sets both; column `left` is known to
    // have one.
    int top = inside.bottom();
    int bottom = inside.top();
    for (int x = left; x <= right; ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (isInk(picture.pixel(x, y), background)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }

    GlyphInk glyph;
    glyph.m_ink = QImage(right - left + 1, bottom - top + 1, QImage::Format_Mono);
    glyph.m_ink.fill(0);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (isInk(picture.pixel(x, y), background))
                glyph.m_ink.setPixel(x - left, y - top, 1);
    return glyph;
}

GlyphInk GlyphInk::drawn(const QString& fontFile, char32_t character, int pixelSize,
                         const QColor& colour, const QColor& background) {
    const QRawFont font(fontFile, pixelSize);
    if (!font.isValid())
        return {};
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(font.glyphIndexesForString(QString::fromUcs4(&character, 1)));
    // The glyph's origin on the baseline. At 20 pixels the canvas is 80 × 80 and the origin (20,
    // 40), which leaves room on every side for parts that reach beyond it.
    run.setPositions({QPointF(pixelSize, 2 * pixelSize)});
    QImage canvas(4 * pixelSize, 4 * pixelSize, QImage::Format_RGB32);
    canvas.fill(background);
    QPainter painter(&canvas);
    painter.setPen(colour);
    painter.drawGlyphRun(QPointF(), run);
    painter.end();
    return firstIn(canvas, canvas.rect(), background);
}

// Tries nine shifts and keeps the best ratio of shared to combined ink. Shapes of 12 and 14 pixels
// that share 10 combine to 16, which gives 0.625. An empty glyph scores 0, even against another
// empty one.
double GlyphInk::likeness(const GlyphInk& other) const {
    if (isEmpty() || other.isEmpty())
        return 0;
    double best = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int common = 0;
            int all = 0;
            // The loops run past the larger size and start at -1, so that ink shifted over an edge
            // still counts in the combined total.
            const int width = std::max(m_ink.width(), other.m_ink.width()) + 1;
            const int height = std::max(m_ink.height(), other.m_ink.height()) + 1;
            for (int y = -1; y <= height; ++y)
                for (int x = -1; x <= width; ++x) {
                    const bool mine = inkAt(m_ink, x, y);
                    const bool theirs = inkAt(other.m_ink, x + dx, y + dy);
                    common += mine && theirs;
                    all += mine || theirs;
                }
            best = std::max(best, all ? double(common) / all : 0.0);
        }
    return best;
}

QString GlyphInk::comparedWith(const GlyphInk& other) const {
    return QStringLiteral("%1 × %2 against %3 × %4, alike to %5")
        .arg(size().width())
        .arg(size().height())
        .arg(other.size().width())
        .arg(other.size().height())
        .arg(likeness(other));
}
