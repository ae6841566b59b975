// Narrow text: bytes as they are (GBK on the wire and in files). Wide text given to a constructor
// or assignment is converted to the ANSI code page (GBK).
#pragma once

#include <cstdarg>
#include <functional>
#include <string>

#include <tzbase/WinTypes.h>
#include <tzbase/FormatArgs.h>

// Keeps narrow text in a std::string and counts lengths and positions in bytes, so a two-byte GBK
// character counts as 2. Null narrow pointers are taken as empty text when constructing,
// assigning, appending and comparing with == or !=. Wide text enters through the converting
// constructors, which the wide assignment also uses. The formatting templates pass each argument
// through FormatArg before handing it to a C-style variadic function.
class CString;

class CStringA {
public:
    CStringA() = default;
    CStringA(const CStringA&) = default;
    CStringA(CStringA&&) noexcept = default;
    CStringA(const char* s) : m_str(s ? s : "") {}
    // Takes exactly length bytes, zeros included, so s must have that many readable; a null s or a
    // length of 0 or less gives empty text.
    CStringA(const char* s, int length) : m_str(s && length > 0 ? std::string(s, length) : "") {}
    // The clamp matters because std::string takes an unsigned count, and a negative repeat would
    // become a huge one.
    CStringA(char ch, int repeat = 1) : m_str(repeat > 0 ? repeat : 0, ch) {}
    CStringA(const std::string& s) : m_str(s) {}
    CStringA(std::string&& s) : m_str(std::move(s)) {}
    CStringA(const wchar_t* wide);
    explicit CStringA(const CString& wide);

    CStringA& operator=(const CStringA&) = default;
    CStringA& operator=(CStringA&&) noexcept = default;
    CStringA& operator=(const char* s) { return m_str = s ? s : "", *this; }
    CStringA& operator=(const wchar_t* wide) { return *this = CStringA(wide); }
    CStringA& operator=(const std::string& s) { return m_str = s, *this; }

    CStringA& operator+=(const CStringA& s) { return m_str += s.m_str, *this; }
    CStringA& operator+=(const char* s) { return s ? m_str += s : m_str, *this; }
    CStringA& operator+=(char ch) { return m_str += ch, *this; }

    int GetLength() const { return (int)m_str.size(); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    // The pointer is into m_str and holds only until the text is changed or destroyed.
    operator LPCSTR() const { return m_str.c_str(); }
    LPCSTR GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }
    std::string& str() { return m_str; }

    char GetAt(int i) const { return i >= 0 && i < GetLength() ? m_str[i] : '\0'; }
    void SetAt(int i, char ch) {
        if (i >= 0 && i < GetLength()) m_str[i] = ch;
    }
    // A template matches every integer type exactly. With a plain int parameter, a ptrdiff_t index
    // would also fit the built-in [] on the LPCSTR conversion, and the call would be ambiguous.
    template <typename I, typename = typename std::enable_if<std::is_integral<I>::value>::type>
    char operator[](I i) const {
        return GetAt((int)i);
    }

    // printf-style; %s takes narrow text.
    template <typename... Args>
    void Format(LPCSTR format, const Args&... args) {
        FormatImpl(format, tzbase::detail::FormatArg(args)...);
    }
    template <typename... Args>
    void AppendFormat(LPCSTR format, const Args&... args) {
        AppendFormatImpl(format, tzbase::detail::FormatArg(args)...);
    }

    CStringA Left(int count) const;
    CStringA Mid(int first) const;
    CStringA Mid(int first, int count) const;
    CStringA Right(int count) const;
    int Find(char ch, int start = 0) const;
    int Find(LPCSTR sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int Replace(char oldCh, char newCh);
    int Replace(LPCSTR oldText, LPCSTR newText);
    CStringA& Trim();
    CStringA& TrimLeft();
    CStringA& TrimRight();
    // ASCII only (GBK bytes are left alone).
    CStringA& MakeUpper();
    CStringA& MakeLower();
    int Compare(LPCSTR s) const;
    int CompareNoCase(LPCSTR s) const;
    // m_str keeps its own length, so after writing through this pointer call ReleaseBuffer before
    // using the text again.
    LPSTR GetBuffer(int minLength = 0);
    void ReleaseBuffer(int newLength = -1);

private:
    void FormatImpl(LPCSTR format, ...);
    void AppendFormatImpl(LPCSTR format, ...);

    std::string m_str;
};

CStringA operator+(const CStringA& a, const CStringA& b);
CStringA operator+(const CStringA& a, LPCSTR b);
CStringA operator+(LPCSTR a, const CStringA& b);
CStringA operator+(const CStringA& a, char b);

inline bool operator==(const CStringA& a, const CStringA& b) {
    return a.str() == b.str();
}
inline bool operator==(const CStringA& a, LPCSTR b) {
    return a.str() == (b ? b : "");
}
// Without this overload, a literal on the left could either become a CStringA or be compared as a
// pointer, and the call would be ambiguous.
inline bool operator==(LPCSTR a, const CStringA& b) {
    return b == a;
}
inline bool operator!=(const CStringA& a, const CStringA& b) {
    return !(a == b);
}
inline bool operator!=(const CStringA& a, LPCSTR b) {
    return !(a == b);
}
inline bool operator!=(LPCSTR a, const CStringA& b) {
    return !(b == a);
}
inline bool operator<(const CStringA& a, const CStringA& b) {
    // Compares bytes as unsigned values, so GBK lead bytes sort after ASCII.
    return a.str() < b.str();
}

namespace std {
template <>
struct hash<CStringA> {
    // Hashes the same bytes that == compares, so equal strings get equal hashes, as unordered
    // containers require.
    size_t operator()(const CStringA& s) const { return hash<string>()(s.str()); }
};
}  // namespace std
