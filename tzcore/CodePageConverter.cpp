/*
 * Fills the converter's buffer: Reset picks the Convert overload by the source's character type,
 * and CodePageText converts and allocates the copy the object then owns.
 */
#include "CodePageConverter.h"

#include <cstring>
#include <cwchar>

#include "CodePageText.h"

namespace {
std::wstring Convert(unsigned int codePage, const char* text) {
    return CodePageText::ToWide(codePage, text, std::strlen(text));
}
std::string Convert(unsigned int codePage, const wchar_t* text) {
    return CodePageText::ToNarrow(codePage, text, std::wcslen(text));
}
}  // namespace

template <unsigned int CodePage, typename From, typename To>
void CodePageConverter<CodePage, From, To>::Reset(const From* text) {
    delete[] m_buf;
    // Cleared before the conversion, which can throw; otherwise the destructor would free the old
    // buffer again.
    m_buf = nullptr;
    m_len = 0;
    // Nothing converted gives an empty text; a null pointer gives none.
    if (text) m_buf = CodePageText::NewCopy(Convert(CodePage, text), m_len);
}

// The body of Reset is visible only here, so a new combination needs its own line.
template class CodePageConverter<CP_ACP, char, wchar_t>;
template class CodePageConverter<CP_UTF8, char, wchar_t>;
template class CodePageConverter<CP_UTF8, wchar_t, char>;
template class CodePageConverter<CP_ACP, wchar_t, char>;
