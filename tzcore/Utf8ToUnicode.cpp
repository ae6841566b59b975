#include "Utf8ToUnicode.h"

#include <cstring>
#include <cwchar>

#include <tzbase/Windows.h>

#include "CodePageText.h"

Utf8ToUnicode::~Utf8ToUnicode() {
    delete[] m_buf;
}

void Utf8ToUnicode::Reset(const char* text) {
    delete[] m_buf;
    m_buf = nullptr;
    m_len = 0;
    // Nothing converted gives an empty text; a null pointer gives none.
    if (text)
        m_buf =
            CodePageText::NewCopy(CodePageText::ToWide(CP_UTF8, text, std::strlen(text)), m_len);
}
