#include "UtfToAnsi.h"

#include <cstring>
#include <cwchar>

#include <tzbase/Windows.h>

#include "CodePageText.h"

UtfToAnsi::~UtfToAnsi() {
    delete[] m_buf;
}

void UtfToAnsi::Reset(const wchar_t* text) {
    delete[] m_buf;
    m_buf = nullptr;
    m_len = 0;
    // Nothing converted gives an empty text; a null pointer gives none.
    if (text)
        m_buf =
            CodePageText::NewCopy(CodePageText::ToNarrow(CP_ACP, text, std::wcslen(text)), m_len);
}
