#pragma once

#include <string>

#include <tzbase/CodePage.h>

// Converts text between a code page and UTF-16 and holds the result until the next Reset or the
// object's destruction. From and To are the character types of the source and the result (one of
// them wchar_t); CodePage is the code page of the narrow side. A null pointer holds no text (the
// cast gives null); text that does not convert gives an empty result.
template <unsigned int CodePage, typename From, typename To>
class CodePageConverter {
public:
    CodePageConverter() = default;
    explicit CodePageConverter(const From* text) { Reset(text); }
    explicit CodePageConverter(const std::basic_string<From>& text) { Reset(text); }
    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;
    ~CodePageConverter() { delete[] m_buf; }

    void Reset(const From* text);
    void Reset(const std::basic_string<From>& text) { Reset(text.c_str()); }

    operator const To*() const { return m_buf; }
    // Characters of the result without its terminator.
    int Len() const { return m_len; }

private:
    To* m_buf = nullptr;
    int m_len = 0;
};

// The four converters of the library (AnsiToUtf.h, Utf8ToUnicode.h, UnicodeToUtf8.h, UtfToAnsi.h).
extern template class CodePageConverter<CP_ACP, char, wchar_t>;
extern template class CodePageConverter<CP_UTF8, char, wchar_t>;
extern template class CodePageConverter<CP_UTF8, wchar_t, char>;
extern template class CodePageConverter<CP_ACP, wchar_t, char>;
