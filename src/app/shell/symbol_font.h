#pragma once

#include <QString>

// The font of the symbols the views draw (⏻, ✔, ⏱ …), which ships with the module: Wine's
// fonts and those of many Linux machines have no such glyphs and draw a box in their place.
class SymbolFont {
public:
    // The font's file among the module's assets.
    static QString file(const QString& assetDirectory);
    // Loads the font and puts its family after the application font's own, where Qt looks for
    // the glyphs the first family lacks; false, with a warning, when it cannot be loaded.
    static bool install(const QString& assetDirectory);
};
