#include "UtfToAnsi.h"

#include <cstring>
#include <cwchar>

#include <tzbase/Windows.h>

UtfToAnsi::~UtfToAnsi() {
    delete[] m_buf;
}

void UtfToAnsi::Reset(const wchar_t* text) {
    delete[] m_buf;
    m_buf = nullptr;
    m_len = 0;
    if (!text) return;
    int inLen = static_cast<int>(wcslen(text)) + 1;  // with the terminator
    int n = WideCharToMultiByte(CP_ACP, 0, text, inLen, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        // Nothing converted: hold an empty text.
        m_buf = new char[1]();
        return;
    }
    m_buf = new char[static_cast<size_t>(n)]();
    n = WideCharToMultiByte(CP_ACP, 0, text, inLen, m_buf, n, nullptr, nullptr);
    if (n <= 0) {
        m_buf[0] = 0;
        return;
    }
    m_buf[n - 1] = 0;
    m_len = n - 1;
}
