#pragma once

#include <string>

// Converts UTF-16 text to UTF-8 and holds the result until the next Reset or the
// object's destruction. A null pointer holds no text (the cast gives null).
class UnicodeToUtf8 {
public:
    UnicodeToUtf8() = default;
    explicit UnicodeToUtf8(const wchar_t* text) { Reset(text); }
    explicit UnicodeToUtf8(const std::wstring& text) { Reset(text); }
    UnicodeToUtf8(const UnicodeToUtf8&) = delete;
    UnicodeToUtf8& operator=(const UnicodeToUtf8&) = delete;
    ~UnicodeToUtf8();

    void Reset(const wchar_t* text);
    void Reset(const std::wstring& text) { Reset(text.c_str()); }

    operator const char*() const { return m_buf; }
    // Characters of the result without its terminator.
    int Len() const { return m_len; }

private:
    char* m_buf = nullptr;
    int m_len = 0;
};
