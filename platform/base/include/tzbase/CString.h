// Wide text (wchar_t, UTF-32 on Linux) with the operations of the class-library string.
//
// Narrow text given to a constructor or assignment is taken to be in the ANSI code page, which is
// GBK (936) here whatever the locale; UTF-8 source literals therefore need the L prefix.
// Positions and lengths count wchar_t units. Out-of-range positions are clamped, never fatal.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>

#include <tzbase/WinTypes.h>
#include <tzbase/FormatArgs.h>

class CStringA;

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(const wchar_t* s) : m_str(s ? s : L"") {}
    CString(const wchar_t* s, int length);
    CString(wchar_t ch, int repeat = 1) : m_str(repeat > 0 ? repeat : 0, ch) {}
    CString(const char* ansi);
    CString(const char* ansi, int length);
    CString(const unsigned char* ansi) : CString((const char*)ansi) {}
    CString(const std::wstring& s) : m_str(s) {}
    CString(std::wstring&& s) : m_str(std::move(s)) {}
    explicit CString(const CStringA& ansi);

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const wchar_t* s) { return m_str = s ? s : L"", *this; }
    CString& operator=(const char* ansi) { return *this = CString(ansi); }
    CString& operator=(wchar_t ch) { return m_str.assign(1, ch), *this; }
    CString& operator=(const std::wstring& s) { return m_str = s, *this; }

    CString& operator+=(const CString& s) { return m_str += s.m_str, *this; }
    CString& operator+=(const wchar_t* s) { return s ? m_str += s : m_str, *this; }
    CString& operator+=(const char* ansi) { return *this += CString(ansi); }
    CString& operator+=(wchar_t ch) { return m_str += ch, *this; }
    CString& operator+=(const std::wstring& s) { return m_str += s, *this; }

    int GetLength() const { return (int)m_str.size(); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    operator LPCWSTR() const { return m_str.c_str(); }
    LPCWSTR GetString() const { return m_str.c_str(); }
    const std::wstring& str() const { return m_str; }
    std::wstring& str() { return m_str; }

    // Out of range: GetAt and [] give 0, SetAt does nothing.
    wchar_t GetAt(int i) const { return i >= 0 && i < GetLength() ? m_str[i] : L'\0'; }
    void SetAt(int i, wchar_t ch) {
        if (i >= 0 && i < GetLength()) m_str[i] = ch;
    }
    // A template so that any integer index beats the conversion to LPCWSTR.
    template <typename I, typename = typename std::enable_if<std::is_integral<I>::value>::type>
    wchar_t operator[](I i) const {
        return GetAt((int)i);
    }

    // printf-style formatting. In the format, %s and %c take WIDE text (LPCWSTR / wchar_t), %hs and
    // %S narrow text; %I64d/%I64u/%I64x are 64-bit; %ld/%lu/%lx are 32-bit as on Windows. CString
    // and std::wstring arguments are passed as their text. The format may be built at run time
    // ("%%.%df" formatted first, then used).
    template <typename... Args>
    void Format(LPCWSTR format, const Args&... args) {
        FormatImpl(format, tzbase::detail::FormatArg(args)...);
    }
    template <typename... Args>
    void AppendFormat(LPCWSTR format, const Args&... args) {
        AppendFormatImpl(format, tzbase::detail::FormatArg(args)...);
    }
    void FormatV(LPCWSTR format, va_list args);
    void AppendFormatV(LPCWSTR format, va_list args);

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    CString SpanIncluding(LPCWSTR charSet) const;
    CString SpanExcluding(LPCWSTR charSet) const;

    // -1 when not found.
    int Find(wchar_t ch, int start = 0) const;
    int Find(LPCWSTR sub, int start = 0) const;
    int FindOneOf(LPCWSTR charSet) const;
    int ReverseFind(wchar_t ch) const;

    // Number of replacements / removals made.
    int Replace(wchar_t oldCh, wchar_t newCh);
    int Replace(LPCWSTR oldText, LPCWSTR newText);
    int Remove(wchar_t ch);
    // Returns the new length.
    int Insert(int index, wchar_t ch);
    int Insert(int index, LPCWSTR text);
    int Delete(int index, int count = 1);

    // Without an argument: white space (space, tab, CR, LF, VT, FF).
    CString& Trim();
    CString& Trim(wchar_t ch);
    CString& Trim(LPCWSTR charSet);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t ch);
    CString& TrimLeft(LPCWSTR charSet);
    CString& TrimRight();
    CString& TrimRight(wchar_t ch);
    CString& TrimRight(LPCWSTR charSet);

    // ASCII letters plus towupper/towlower of the C locale (the same function as
    // tzbase::ToUpperChar), independent of the process locale.
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // <0, 0, >0. NoCase folds like MakeLower.
    int Compare(LPCWSTR s) const;
    int CompareNoCase(LPCWSTR s) const;

    // Direct access for C-style fillers: the buffer holds at least minLength characters plus a
    // terminating zero. ReleaseBuffer(-1) takes the length up to the first zero.
    LPWSTR GetBuffer(int minLength = 0);
    LPWSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }

    // The next token after position start, skipping leading delimiters; start moves past it and
    // becomes -1 (with an empty result) when no token is left.
    CString Tokenize(LPCWSTR delimiters, int& start) const;

private:
    void FormatImpl(LPCWSTR format, ...);
    void AppendFormatImpl(LPCWSTR format, ...);

    std::wstring m_str;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCWSTR b);
CString operator+(LPCWSTR a, const CString& b);
CString operator+(const CString& a, wchar_t b);
CString operator+(wchar_t a, const CString& b);

inline bool operator==(const CString& a, const CString& b) {
    return a.str() == b.str();
}
inline bool operator==(const CString& a, LPCWSTR b) {
    return a.str() == (b ? b : L"");
}
inline bool operator==(LPCWSTR a, const CString& b) {
    return b == a;
}
inline bool operator!=(const CString& a, const CString& b) {
    return !(a == b);
}
inline bool operator!=(const CString& a, LPCWSTR b) {
    return !(a == b);
}
inline bool operator!=(LPCWSTR a, const CString& b) {
    return !(b == a);
}
inline bool operator<(const CString& a, const CString& b) {
    return a.str() < b.str();
}
inline bool operator<(const CString& a, LPCWSTR b) {
    return a.str() < (b ? b : L"");
}
inline bool operator<(LPCWSTR a, const CString& b) {
    return (a ? a : L"") < b.str();
}
inline bool operator>(const CString& a, const CString& b) {
    return b < a;
}
inline bool operator<=(const CString& a, const CString& b) {
    return !(b < a);
}
inline bool operator>=(const CString& a, const CString& b) {
    return !(a < b);
}

namespace std {
template <>
struct hash<CString> {
    size_t operator()(const CString& s) const { return hash<wstring>()(s.str()); }
};
}  // namespace std
