/*
 * Implements the string operations on a std::wstring, m_str. Positions and counts outside the
 * string are clamped or give an empty or not-found result, and narrow text is decoded from GBK on
 * entry. Extracting methods return new strings; editing ones change m_str in place. Trimming,
 * spans and Tokenize share InSet as their test for set membership. GetBuffer opens m_str to direct
 * writes, after which ReleaseBuffer settles the length.
 */
#include <tzbase/CString.h>

#include <algorithm>
#include <cwchar>

#include <tzbase/CStringA.h>
#include <tzbase/CodePage.h>
#include <tzbase/StrUtil.h>

namespace {
const wchar_t kWhiteSpace[] = L" \t\r\n\v\f";

// wcschr also finds the terminating zero, so without the check on ch an embedded zero would belong
// to every set. A null set contains nothing.
bool InSet(wchar_t ch, LPCWSTR set) {
    return set && ch && wcschr(set, ch) != nullptr;
}
}  // namespace

namespace tzbase {
namespace detail {
// The pointer belongs to s and must not be used after s changes or is destroyed.
const wchar_t* FormatArg(const CString& s) {
    return s.GetString();
}
}  // namespace detail
}  // namespace tzbase

// The length is taken as given, so zeros inside the text are kept. Null text or a length below 1
// gives an empty string.
CString::CString(const wchar_t* s, int length) {
    if (s && length > 0) m_str.assign(s, (size_t)length);
}

CString::CString(const char* ansi) {
    if (ansi) m_str = tzbase::GbkToWide(ansi);
}

// length counts bytes, not characters: Chinese characters take two bytes each in GBK, so 4 bytes
// give two of them.
CString::CString(const char* ansi, int length) {
    if (ansi && length > 0) m_str = tzbase::GbkToWide(std::string(ansi, (size_t)length));
}

CString::CString(const CStringA& ansi) : m_str(tzbase::GbkToWide(ansi.str())) {}

// The result is complete before m_str changes, so an argument may point into this very string.
void CString::FormatV(LPCWSTR format, va_list args) {
    m_str = tzbase::FormatWideV(format, args);
}

void CString::AppendFormatV(LPCWSTR format, va_list args) {
    m_str += tzbase::FormatWideV(format, args);
}

void CString::FormatImpl(LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormatImpl(LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

CString CString::Left(int count) const {
    if (count <= 0) return CString();
    return CString(m_str.substr(0, (size_t)count));
}

// The full length is more than enough as a count, since substr stops at the end: "abcde" from 2
// gives "cde".
CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    // A negative start moves to 0 without shortening the count: Mid(-2, 3) of "abcde" is "abc".
    if (first < 0) first = 0;
    if (count <= 0 || first >= GetLength()) return CString();
    return CString(m_str.substr((size_t)first, (size_t)count));
}

CString CString::Right(int count) const {
    if (count <= 0) return CString();
    if (count >= GetLength()) return *this;
    return CString(m_str.substr(m_str.size() - (size_t)count));
}

// The longest prefix made of set characters: "12ab" with the set "0123456789" gives "12". With a
// null set it is empty, while SpanExcluding then returns the whole string.
CString CString::SpanIncluding(LPCWSTR charSet) const {
    size_t n = 0;
    while (n < m_str.size() && InSet(m_str[n], charSet)) ++n;
    return CString(m_str.substr(0, n));
}

CString CString::SpanExcluding(LPCWSTR charSet) const {
    size_t n = 0;
    while (n < m_str.size() && !InSet(m_str[n], charSet)) ++n;
    return CString(m_str.substr(0, n));
}

int CString::Find(wchar_t ch, int start) const {
    if (start < 0) start = 0;
    if (start >= GetLength()) return -1;
    size_t pos = m_str.find(ch, (size_t)start);
    return pos == std::wstring::npos ? -1 : (int)pos;
}

int CString::Find(LPCWSTR sub, int start) const {
    if (!sub) return -1;
    if (start < 0) start = 0;
    // A start equal to the length is allowed here, unlike in the character search, because empty
    // text is found at the end.
    if (start > GetLength()) return -1;
    size_t pos = m_str.find(sub, (size_t)start);
    return pos == std::wstring::npos ? -1 : (int)pos;
}

int CString::FindOneOf(LPCWSTR charSet) const {
    if (!charSet || !*charSet) return -1;
    size_t pos = m_str.find_first_of(charSet);
    return pos == std::wstring::npos ? -1 : (int)pos;
}

int CString::ReverseFind(wchar_t ch) const {
    size_t pos = m_str.rfind(ch);
    return pos == std::wstring::npos ? -1 : (int)pos;
}

int CString::Replace(wchar_t oldCh, wchar_t newCh) {
    int n = 0;
    for (wchar_t& c : m_str)
        if (c == oldCh) c = newCh, ++n;
    return n;
}

// The search goes on behind each match in the old text, so inserted text is not replaced again:
// "aa" with "a" replaced by "aa" becomes "aaaa" and returns 2. Without a match m_str stays
// untouched.
int CString::Replace(LPCWSTR oldText, LPCWSTR newText) {
    if (!oldText || !*oldText) return 0;
    std::wstring from(oldText), to(newText ? newText : L"");
    std::wstring out;
    int n = 0;
    size_t pos = 0;
    for (size_t hit; (hit = m_str.find(from, pos)) != std::wstring::npos; pos = hit + from.size()) {
        out.append(m_str, pos, hit - pos);
        out += to;
        ++n;
    }
    if (n) {
        out.append(m_str, pos, std::wstring::npos);
        m_str.swap(out);
    }
    return n;
}

int CString::Remove(wchar_t ch) {
    size_t before = m_str.size();
    // std::remove only moves the kept characters forward; erase then cuts the leftover tail.
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return (int)(before - m_str.size());
}

int CString::Insert(int index, wchar_t ch) {
    // A negative index inserts at the front, one past the end appends.
    index = std::max(0, std::min(index, GetLength()));
    m_str.insert((size_t)index, 1, ch);
    return GetLength();
}

int CString::Insert(int index, LPCWSTR text) {
    index = std::max(0, std::min(index, GetLength()));
    if (text) m_str.insert((size_t)index, text);
    return GetLength();
}

// A count that reaches past the end deletes up to the end.
int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    if (count > 0 && index < GetLength()) m_str.erase((size_t)index, (size_t)count);
    return GetLength();
}

CString& CString::Trim() {
    // Trimming the right end first leaves fewer characters to move when the left end is erased.
    return TrimRight(), TrimLeft();
}
CString& CString::Trim(wchar_t ch) {
    return TrimRight(ch), TrimLeft(ch);
}
CString& CString::Trim(LPCWSTR charSet) {
    return TrimRight(charSet), TrimLeft(charSet);
}
CString& CString::TrimLeft() {
    return TrimLeft(kWhiteSpace);
}
CString& CString::TrimRight() {
    return TrimRight(kWhiteSpace);
}

CString& CString::TrimLeft(wchar_t ch) {
    // A set of one character; with ch 0 the set is empty and nothing is trimmed.
    const wchar_t set[2] = {ch, 0};
    return TrimLeft(set);
}

CString& CString::TrimRight(wchar_t ch) {
    const wchar_t set[2] = {ch, 0};
    return TrimRight(set);
}

CString& CString::TrimLeft(LPCWSTR charSet) {
    size_t n = 0;
    while (n < m_str.size() && InSet(m_str[n], charSet)) ++n;
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimRight(LPCWSTR charSet) {
    size_t n = m_str.size();
    while (n > 0 && InSet(m_str[n - 1], charSet)) --n;
    m_str.resize(n);
    return *this;
}

CString& CString::MakeUpper() {
    for (wchar_t& c : m_str) c = tzbase::ToUpperChar(c);
    return *this;
}

CString& CString::MakeLower() {
    for (wchar_t& c : m_str) c = tzbase::ToLowerChar(c);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

// Orders by character value, not by locale, and reduces the result to -1, 0 or 1.
int CString::Compare(LPCWSTR s) const {
    int r = m_str.compare(s ? s : L"");
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// The end of either string counts as zero, so a prefix sorts first: "ab" against "ABC" meets 0 and
// 'c' at index 2 and gives -1.
int CString::CompareNoCase(LPCWSTR s) const {
    if (!s) s = L"";
    for (size_t i = 0;; ++i) {
        wchar_t a = i < m_str.size() ? tzbase::ToLowerChar(m_str[i]) : 0;
        wchar_t b = tzbase::ToLowerChar(s[i]);
        if (a != b) return a < b ? -1 : 1;
        if (!a) return 0;
    }
}

// Grows the string when needed but does not shrink it. After GetBuffer(10) on "ab" the length is
// 10; once a caller has written "hello" and its zero, ReleaseBuffer(-1) brings it to 5. The
// pointer is valid only until the string is next changed.
LPWSTR CString::GetBuffer(int minLength) {
    // The terminating zero at [size] belongs to the string: a filler may write its own zero
    // there, and a read-only caller that never calls ReleaseBuffer leaves the length alone.
    if (minLength > (int)m_str.size()) m_str.resize((size_t)minLength, L'\0');
    return &m_str[0];
}

// Sets the exact length, cutting the text or padding it with zeros; a negative length counts as 0.
LPWSTR CString::GetBufferSetLength(int length) {
    m_str.resize((size_t)std::max(length, 0), L'\0');
    return &m_str[0];
}

// A negative length means up to the first zero, searched only within the string. Any other length
// is capped at the current size, so this cannot grow the string.
void CString::ReleaseBuffer(int newLength) {
    size_t length = newLength < 0 ? wcsnlen(m_str.data(), m_str.size())
                                  : std::min((size_t)newLength, m_str.size());
    m_str.resize(length);
}

// start is the cursor between calls, and -1 means no token was left. Runs of delimiters are
// skipped, so empty tokens do not appear. In ",,a,b" from 0, the first call returns "a" and sets
// 4, the second returns "b" and sets 6, and the third sets -1.
CString CString::Tokenize(LPCWSTR delimiters, int& start) const {
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    size_t begin = (size_t)start;
    while (begin < m_str.size() && InSet(m_str[begin], delimiters)) ++begin;
    if (begin >= m_str.size()) {
        start = -1;
        return CString();
    }
    size_t end = begin;
    while (end < m_str.size() && !InSet(m_str[end], delimiters)) ++end;
    start = (int)(end + 1);
    return CString(m_str.substr(begin, end - begin));
}

CString operator+(const CString& a, const CString& b) {
    return CString(a.str() + b.str());
}
// Null text adds nothing, here and in the mirrored overload.
CString operator+(const CString& a, LPCWSTR b) {
    return CString(a.str() + (b ? b : L""));
}
CString operator+(LPCWSTR a, const CString& b) {
    return CString((a ? a : L"") + b.str());
}
CString operator+(const CString& a, wchar_t b) {
    return CString(a.str() + b);
}
CString operator+(wchar_t a, const CString& b) {
    return CString(a + b.str());
}
