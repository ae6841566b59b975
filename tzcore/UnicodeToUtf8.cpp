#include "UnicodeToUtf8.h"

#include <cstring>
#include <cwchar>

#include <tzbase/Windows.h>

#include "CodePageText.h"

UnicodeToUtf8::~UnicodeToUtf8() {
    delete[] m_buf;
}

void UnicodeToUtf8::Reset(const wchar_t* text) {
    delete[] m_buf;
    m_buf = nullptr;
    m_len = 0;
    // Nothing converted gives an empty text; a null pointer gives none.
    if (text)
        m_buf =
            CodePageText::NewCopy(CodePageText::ToNarrow(CP_UTF8, text, std::wcslen(text)), m_len);
}
