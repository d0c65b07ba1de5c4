/*
 * Converts in two steps: one call measures the text, the next fills a string of exactly that size.
 */
#include "to_utf8.h"

#include <windows.h>

#include <cwchar>

std::string ToUtf8(const wchar_t* text) {
    if (!text)
        return {};
    // The size with the terminator; 0 when the text is not valid UTF-16.
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    // The measured size counts the terminator: "é" gives 3, so 2 bytes remain. Empty text gives 0
    // and invalid text -1, and both return empty.
    const int targetLength = size - 1;
    if (targetLength <= 0)
        return {};
    std::string result(static_cast<std::size_t>(targetLength), '\0');
    const int converted = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text,
                                              static_cast<int>(std::wcslen(text)), result.data(),
                                              targetLength, nullptr, nullptr);
    if (converted == 0)
        return {};
    return result;
}
