#pragma once

#include <QImage>
#include <QSet>

// Whether a screenshot shows a drawn window in its middle: the card is light, with text and
// shapes on it, where an undrawn one is a black or one-coloured rectangle. For the tests that
// run the Windows app under Wine, whose window the screen's grab is the only way to see.
inline bool showsADrawnWindow(const QImage& screen) {
    const QRect centre(screen.width() / 2 - 200, screen.height() / 2 - 250, 400, 500);
    QSet<QRgb> colours;
    int light = 0;
    for (int y = centre.top(); y <= centre.bottom(); y += 2)
        for (int x = centre.left(); x <= centre.right(); x += 2) {
            const QRgb pixel = screen.pixel(x, y);
            colours.insert(pixel);
            light += qGray(pixel) > 200;
        }
    const int sampled = (centre.width() / 2) * (centre.height() / 2);
    return colours.size() > 50 && light > sampled / 2;
}
