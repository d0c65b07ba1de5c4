#pragma once

#include <string>

// The UTF-8 form of a null-terminated UTF-16 text; empty for a null text and for text that is not
// valid UTF-16 (an unpaired surrogate), which the engine could not take as UTF-8 anyway.
std::string ToUtf8(const wchar_t* text);
