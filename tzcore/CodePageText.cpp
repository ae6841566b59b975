/*
 * Converts text through the Windows calls in two passes, the first measuring and the second
 * filling a string of that size, and makes heap copies of the results.
 */
#include "CodePageText.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include <tzbase/Windows.h>

std::wstring CodePageText::ToWide(unsigned int codePage, const char* text, size_t len) {
    int n = static_cast<int>(strnlen(text, len));
    // The Windows calls take a length of 0 as an error, so empty text returns before them.
    if (n == 0) return std::wstring();
    int size = MultiByteToWideChar(codePage, 0, text, n, nullptr, 0);
    if (size <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(size), L'\0');
    size = MultiByteToWideChar(codePage, 0, text, n, &out[0], size);
    // A failed second pass gives 0, which empties the text instead of leaving a run of NULs.
    out.resize(size > 0 ? static_cast<size_t>(size) : 0);
    return out;
}

std::string CodePageText::ToNarrow(unsigned int codePage, const wchar_t* text, size_t len) {
    int n = static_cast<int>(wcsnlen(text, len));
    if (n == 0) return std::string();
    int size = WideCharToMultiByte(codePage, 0, text, n, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string out(static_cast<size_t>(size), '\0');
    size = WideCharToMultiByte(codePage, 0, text, n, &out[0], size, nullptr, nullptr);
    out.resize(size > 0 ? static_cast<size_t>(size) : 0);
    return out;
}

namespace {
template <typename Ch>
Ch* Copy(const std::basic_string<Ch>& text, int& len) {
    // The () zeroes the array, so the extra element is the terminator; empty text still gets a
    // one-element buffer, not null.
    Ch* buf = new Ch[text.size() + 1]();
    std::copy(text.begin(), text.end(), buf);
    len = static_cast<int>(text.size());
    return buf;
}
}  // namespace

wchar_t* CodePageText::NewCopy(const std::wstring& text, int& len) {
    return Copy(text, len);
}

char* CodePageText::NewCopy(const std::string& text, int& len) {
    return Copy(text, len);
}
