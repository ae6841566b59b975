#pragma once

#include <cstddef>
#include <string>

// Conversions between a code page and UTF-16, shared by the converter classes and TzCfg.
class CodePageText {
public:
    // The text up to its first NUL (at most len bytes) as UTF-16; empty when nothing converts.
    static std::wstring ToWide(unsigned int codePage, const char* text, size_t len);
    // The text up to its first NUL (at most len characters) in the code page; empty when
    // nothing converts.
    static std::string ToNarrow(unsigned int codePage, const wchar_t* text, size_t len);

    // A terminated copy of text on the heap (freed with delete[]); len receives its length
    // without the terminator.
    static wchar_t* NewCopy(const std::wstring& text, int& len);
    static char* NewCopy(const std::string& text, int& len);
};
