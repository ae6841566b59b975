#pragma once

#include <string>

// Converts UTF-8 text to UTF-16 and holds the result until the next Reset or the
// object's destruction. A null pointer holds no text (the cast gives null).
class Utf8ToUnicode {
public:
    Utf8ToUnicode() = default;
    explicit Utf8ToUnicode(const char* text) { Reset(text); }
    explicit Utf8ToUnicode(const std::string& text) { Reset(text); }
    Utf8ToUnicode(const Utf8ToUnicode&) = delete;
    Utf8ToUnicode& operator=(const Utf8ToUnicode&) = delete;
    ~Utf8ToUnicode();

    void Reset(const char* text);
    void Reset(const std::string& text) { Reset(text.c_str()); }

    operator const wchar_t*() const { return m_buf; }
    // Characters of the result without its terminator.
    int Len() const { return m_len; }

private:
    wchar_t* m_buf = nullptr;
    int m_len = 0;
};
