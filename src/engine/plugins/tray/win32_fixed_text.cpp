/*
 * Cuts text to a fixed field, stepping back when the limit falls inside a character.
 */
#include "win32_fixed_text.h"

#include <QTextBoundaryFinder>

#include <algorithm>

void copyToFixedText(const QString& text, wchar_t* field, qsizetype capacity) {
    qsizetype length = std::min(text.size(), capacity - 1);
    if (length < text.size()) {
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
        characters.setPosition(length);
        // With capacity 64, a surrogate pair at units 62 and 63 moves the cut from 63 to 62.
        if (!characters.isAtBoundary())
            length = std::max<qsizetype>(characters.toPreviousBoundary(), 0);
    }
    std::copy_n(reinterpret_cast<const wchar_t*>(text.utf16()), length, field);
    field[length] = L'\0';
}
