#include "AnsiToUtf.h"

#include <cstring>
#include <cwchar>

#include <tzbase/Windows.h>

#include "CodePageText.h"

AnsiToUtf::~AnsiToUtf() {
    delete[] m_buf;
}

void AnsiToUtf::Reset(const char* text) {
    delete[] m_buf;
    m_buf = nullptr;
    m_len = 0;
    // Nothing converted gives an empty text; a null pointer gives none.
    if (text)
        m_buf = CodePageText::NewCopy(CodePageText::ToWide(CP_ACP, text, std::strlen(text)), m_len);
}
