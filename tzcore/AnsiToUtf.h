#pragma once

#include <string>

// Converts text in the system ANSI code page to UTF-16 and holds the result until the next Reset or
// the object's destruction. A null pointer holds no text (the cast gives null).
class AnsiToUtf {
public:
    AnsiToUtf() = default;
    explicit AnsiToUtf(const char* text) { Reset(text); }
    explicit AnsiToUtf(const std::string& text) { Reset(text); }
    AnsiToUtf(const AnsiToUtf&) = delete;
    AnsiToUtf& operator=(const AnsiToUtf&) = delete;
    ~AnsiToUtf();

    void Reset(const char* text);
    void Reset(const std::string& text) { Reset(text.c_str()); }

    operator const wchar_t*() const { return m_buf; }
    // Characters of the result without its terminator.
    int Len() const { return m_len; }

private:
    wchar_t* m_buf = nullptr;
    int m_len = 0;
};
