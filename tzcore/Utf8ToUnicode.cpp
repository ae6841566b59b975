#include "Utf8ToUnicode.h"

#include <cstring>
#include <cwchar>

#include <tzbase/Windows.h>

Utf8ToUnicode::~Utf8ToUnicode() {
    delete[] m_buf;
}

void Utf8ToUnicode::Reset(const char* text) {
    delete[] m_buf;
    m_buf = nullptr;
    m_len = 0;
    if (!text) return;
    int inLen = static_cast<int>(std::strlen(text)) + 1;  // with the terminator
    int n = MultiByteToWideChar(CP_UTF8, 0, text, inLen, nullptr, 0);
    if (n <= 0) {
        // Nothing converted: hold an empty text.
        m_buf = new wchar_t[1]();
        return;
    }
    m_buf = new wchar_t[static_cast<size_t>(n)]();
    n = MultiByteToWideChar(CP_UTF8, 0, text, inLen, m_buf, n);
    if (n <= 0) {
        m_buf[0] = 0;
        return;
    }
    m_buf[n - 1] = 0;
    m_len = n - 1;
}
