/*
 * Implements a byte string over one std::string member, m_str, using int positions and -1 for "no
 * match". Wide text enters through WideToGbk, so one character may take two bytes. Slicing and
 * searching count bytes, and they clamp odd arguments or return an empty result instead of
 * failing, whereas the case conversions step over byte pairs. GetBuffer and ReleaseBuffer belong
 * together: the first exposes the storage for writing, the second cuts the length down to what was
 * written.
 */
#include <tzbase/CStringA.h>

#include <algorithm>
#include <cstring>

#include <tzbase/CString.h>
#include <tzbase/CodePage.h>
#include <tzbase/StrUtil.h>

namespace {
const char kWhiteSpace[] = " \t\r\n\v\f";
}

namespace tzbase {
namespace detail {
const char* FormatArg(const CStringA& s) {
    return s.GetString();
}
}  // namespace detail
}  // namespace tzbase

CStringA::CStringA(const wchar_t* wide) {
    if (wide) m_str = tzbase::WideToGbk(wide);
}

CStringA::CStringA(const CString& wide) : m_str(tzbase::WideToGbk(wide.str())) {}

void CStringA::FormatImpl(LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    // The text is formatted in full before m_str is assigned, so an argument may point into this
    // string's own buffer.
    m_str = tzbase::FormatNarrowV(format, args);
    va_end(args);
}

void CStringA::AppendFormatImpl(LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    m_str += tzbase::FormatNarrowV(format, args);
    va_end(args);
}

CStringA CStringA::Left(int count) const {
    return count <= 0 ? CStringA() : CStringA(m_str.substr(0, (size_t)count));
}

CStringA CStringA::Mid(int first) const {
    // The full length is more than remains after first, and substr clips the excess.
    return Mid(first, GetLength());
}

CStringA CStringA::Mid(int first, int count) const {
    if (first < 0) first = 0;
    // A start past the end has to be caught here because substr throws std::out_of_range for it.
    // With "abcd", Mid(2, 9) returns "cd" and Mid(4, 1) returns an empty string.
    if (count <= 0 || first >= GetLength()) return CStringA();
    return CStringA(m_str.substr((size_t)first, (size_t)count));
}

CStringA CStringA::Right(int count) const {
    if (count <= 0) return CStringA();
    if (count >= GetLength()) return *this;
    // count is now between 1 and size - 1, so the subtraction cannot wrap.
    return CStringA(m_str.substr(m_str.size() - (size_t)count));
}

int CStringA::Find(char ch, int start) const {
    if (start < 0) start = 0;
    if (start >= GetLength()) return -1;
    size_t pos = m_str.find(ch, (size_t)start);
    return pos == std::string::npos ? -1 : (int)pos;
}

int CStringA::Find(LPCSTR sub, int start) const {
    if (!sub) return -1;
    if (start < 0) start = 0;
    // A start equal to the length is allowed, unlike in the char overload, because an empty sub
    // matches there: on "abc", Find("", 3) returns 3.
    if (start > GetLength()) return -1;
    size_t pos = m_str.find(sub, (size_t)start);
    return pos == std::string::npos ? -1 : (int)pos;
}

int CStringA::ReverseFind(char ch) const {
    size_t pos = m_str.rfind(ch);
    return pos == std::string::npos ? -1 : (int)pos;
}

int CStringA::Replace(char oldCh, char newCh) {
    int n = 0;
    for (char& c : m_str)
        if (c == oldCh) c = newCh, ++n;
    return n;
}

int CStringA::Replace(LPCSTR oldText, LPCSTR newText) {
    if (!oldText || !*oldText) return 0;
    std::string from(oldText), to(newText ? newText : "");
    std::string out;
    int n = 0;
    size_t pos = 0;
    // The search runs over the old text and never over the output, so inserted text is not matched
    // again: replacing "a" with "aa" in "aba" gives "aabaa" and returns 2.
    for (size_t hit; (hit = m_str.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(m_str, pos, hit - pos);
        out += to;
        ++n;
    }
    if (n) {
        out.append(m_str, pos, std::string::npos);
        m_str.swap(out);
    }
    return n;
}

CStringA& CStringA::Trim() {
    return TrimRight(), TrimLeft();
}

CStringA& CStringA::TrimLeft() {
    size_t n = m_str.find_first_not_of(kWhiteSpace);
    // With nothing but white space there is no position to keep from, so the whole string is
    // erased.
    m_str.erase(0, n == std::string::npos ? m_str.size() : n);
    return *this;
}

CStringA& CStringA::TrimRight() {
    size_t n = m_str.find_last_not_of(kWhiteSpace);
    m_str.resize(n == std::string::npos ? 0 : n + 1);
    return *this;
}

CStringA& CStringA::MakeUpper() {
    // Trail bytes of double-byte characters may look like ASCII letters: skip them.
    for (size_t i = 0; i < m_str.size(); ++i) {
        unsigned char c = (unsigned char)m_str[i];
        if (c >= 0x81) {
            ++i;
        } else if (c >= 'a' && c <= 'z') {
            m_str[i] = (char)(c - 32);
        }
    }
    return *this;
}

CStringA& CStringA::MakeLower() {
    for (size_t i = 0; i < m_str.size(); ++i) {
        unsigned char c = (unsigned char)m_str[i];
        // The trail byte is skipped as in MakeUpper: in the pair 0x81 0x41 the second byte would
        // otherwise become 0x61 and turn the pair into another character.
        if (c >= 0x81) {
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            m_str[i] = (char)(c + 32);
        }
    }
    return *this;
}

int CStringA::Compare(LPCSTR s) const {
    int r = strcmp(m_str.c_str(), s ? s : "");
    // strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CStringA::CompareNoCase(LPCSTR s) const {
    return _stricmp(m_str.c_str(), s ? s : "");
}

LPSTR CStringA::GetBuffer(int minLength) {
    // The terminating zero at [size] belongs to the string: a filler may write its own zero
    // there, and a read-only caller that never calls ReleaseBuffer leaves the length alone.
    if (minLength > (int)m_str.size()) m_str.resize((size_t)minLength, '\0');
    return &m_str[0];
}

void CStringA::ReleaseBuffer(int newLength) {
    // A negative length means "up to the first zero", with the search bounded by the current size;
    // a length that is too large is clipped. After GetBuffer(10) and writing "abc" with its zero,
    // ReleaseBuffer(-1) leaves 3 bytes.
    size_t length = newLength < 0 ? strnlen(m_str.data(), m_str.size())
                                  : std::min((size_t)newLength, m_str.size());
    m_str.resize(length);
}

CStringA operator+(const CStringA& a, const CStringA& b) {
    return CStringA(a.str() + b.str());
}
CStringA operator+(const CStringA& a, LPCSTR b) {
    return CStringA(a.str() + (b ? b : ""));
}
CStringA operator+(LPCSTR a, const CStringA& b) {
    return CStringA((a ? a : "") + b.str());
}
CStringA operator+(const CStringA& a, char b) {
    return CStringA(a.str() + b);
}
