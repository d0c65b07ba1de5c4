#pragma once

#include <QString>

#include <cstddef>

// Copies `text` into a fixed UTF-16 field of the shell's structures, always terminated. Text
// that does not fit is cut at the last whole character that does (a surrogate pair, a Thai
// consonant with its vowel and tone marks), never inside one.
void copyToFixedText(const QString& text, wchar_t* field, qsizetype capacity);

template <std::size_t capacity>
void copyToFixedText(const QString& text, wchar_t (&field)[capacity]) {
    copyToFixedText(text, field, static_cast<qsizetype>(capacity));
}
