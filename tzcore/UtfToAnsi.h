#pragma once

#include <string>

// Converts UTF-16 text to the system ANSI code page and holds the result until the next Reset or
// the object's destruction. A null pointer holds no text (the cast gives null).
class UtfToAnsi {
public:
    UtfToAnsi() = default;
    explicit UtfToAnsi(const wchar_t* text) { Reset(text); }
    explicit UtfToAnsi(const std::wstring& text) { Reset(text); }
    UtfToAnsi(const UtfToAnsi&) = delete;
    UtfToAnsi& operator=(const UtfToAnsi&) = delete;
    ~UtfToAnsi();

    void Reset(const wchar_t* text);
    void Reset(const std::wstring& text) { Reset(text.c_str()); }

    operator const char*() const { return m_buf; }
    // Characters of the result without its terminator.
    int Len() const { return m_len; }

private:
    char* m_buf = nullptr;
    int m_len = 0;
};
