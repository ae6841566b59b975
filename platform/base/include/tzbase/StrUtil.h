// C runtime string functions of the Windows library.
//
// The _s functions never abort: text that does not fit is cut and zero terminated.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include <tzbase/WinTypes.h>
#include <tzbase/FormatArgs.h>

#define _TRUNCATE ((size_t)-1)
#ifndef STRUNCATE
#define STRUNCATE 80
#endif

// ASCII case-insensitive comparisons (<0, 0, >0), independent of the locale.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
int _wcsicmp(const wchar_t* a, const wchar_t* b);
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count);

// The longest leading number after white space (optional sign; _wtof also fractions and
// exponents, with '.' whatever the locale); 0 when there is none. Integers saturate at their
// range.
int _wtoi(const wchar_t* s);
long _wtol(const wchar_t* s);
double _wtof(const wchar_t* s);
long long _wtoi64(const wchar_t* s);
long long _atoi64(const char* s);

namespace tzbase {
// printf into a std::string / std::wstring. The wide one follows the CString::Format conventions:
// %s and %c take wide text, %hs and %S narrow text, %I64d/%I64u/%I64x are 64-bit. In both, %ld,
// %lu, %lx... are 32-bit as on Windows (pass LONG/DWORD or long; use %lld for 64-bit values). In
// the narrow one %S and %ls take wide text, which the C library converts with the process locale
// (in the C locale only ASCII converts; the output then ends before the first character that does
// not).
std::string FormatNarrowV(const char* format, va_list args);
std::wstring FormatWideV(const wchar_t* format, va_list args);
// The format rewritten for the C library (exposed for tests).
std::wstring AdaptWideFormat(const wchar_t* format);
std::string AdaptNarrowFormat(const char* format);

int VFormatInto(char* buffer, size_t size, const char* format, va_list args);
int VFormatInto(wchar_t* buffer, size_t size, const wchar_t* format, va_list args);
int FormatIntoC(char* buffer, size_t size, const char* format, ...);
int FormatIntoC(wchar_t* buffer, size_t size, const wchar_t* format, ...);
}  // namespace tzbase

// Format into buffer of size elements, cutting what does not fit. Returns the characters stored
// (without the zero); -1 (and an empty buffer) for a null buffer or format or a size of 0.
int vsprintf_s(char* buffer, size_t size, const char* format, va_list args);
int vswprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, va_list args);
template <typename... Args>
int sprintf_s(char* buffer, size_t size, const char* format, const Args&... args) {
    return tzbase::FormatIntoC(buffer, size, format, tzbase::detail::FormatArg(args)...);
}
template <size_t N, typename... Args>
int sprintf_s(char (&buffer)[N], const char* format, const Args&... args) {
    return tzbase::FormatIntoC(buffer, N, format, tzbase::detail::FormatArg(args)...);
}
template <typename... Args>
int swprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, const Args&... args) {
    return tzbase::FormatIntoC(buffer, size, format, tzbase::detail::FormatArg(args)...);
}
template <size_t N, typename... Args>
int swprintf_s(wchar_t (&buffer)[N], const wchar_t* format, const Args&... args) {
    return tzbase::FormatIntoC(buffer, N, format, tzbase::detail::FormatArg(args)...);
}

// Like sprintf_s, storing at most count characters (_TRUNCATE: as many as fit). Returns -1 when
// the text was cut.
int _vsnprintf_s(char* buffer, size_t size, size_t count, const char* format, va_list args);
int _vsnwprintf_s(wchar_t* buffer, size_t size, size_t count, const wchar_t* format, va_list args);
namespace tzbase {
int SnFormatIntoC(char* buffer, size_t size, size_t count, const char* format, ...);
int SnFormatIntoC(wchar_t* buffer, size_t size, size_t count, const wchar_t* format, ...);
}  // namespace tzbase
template <typename... Args>
int _snprintf_s(char* buffer, size_t size, size_t count, const char* format, const Args&... args) {
    return tzbase::SnFormatIntoC(buffer, size, count, format, tzbase::detail::FormatArg(args)...);
}
template <size_t N, typename... Args>
int _snprintf_s(char (&buffer)[N], size_t count, const char* format, const Args&... args) {
    return tzbase::SnFormatIntoC(buffer, N, count, format, tzbase::detail::FormatArg(args)...);
}
template <typename... Args>
int _snwprintf_s(wchar_t* buffer, size_t size, size_t count, const wchar_t* format,
                 const Args&... args) {
    return tzbase::SnFormatIntoC(buffer, size, count, format, tzbase::detail::FormatArg(args)...);
}
template <size_t N, typename... Args>
int _snwprintf_s(wchar_t (&buffer)[N], size_t count, const wchar_t* format, const Args&... args) {
    return tzbase::SnFormatIntoC(buffer, N, count, format, tzbase::detail::FormatArg(args)...);
}

// The characters a format would produce (without the zero).
int _vscprintf(const char* format, va_list args);
int _vscwprintf(const wchar_t* format, va_list args);

// Copy and append, cut to the destination and zero terminated. 0 when everything fitted,
// STRUNCATE when cut, EINVAL for a null destination or size 0 (or a null source: empty result).
errno_t strcpy_s(char* dest, size_t size, const char* src);
errno_t wcscpy_s(wchar_t* dest, size_t size, const wchar_t* src);
errno_t strcat_s(char* dest, size_t size, const char* src);
errno_t wcscat_s(wchar_t* dest, size_t size, const wchar_t* src);
// Copies at most count characters (_TRUNCATE: as many as fit).
errno_t strncpy_s(char* dest, size_t size, const char* src, size_t count);
errno_t wcsncpy_s(wchar_t* dest, size_t size, const wchar_t* src, size_t count);
template <size_t N>
errno_t strcpy_s(char (&dest)[N], const char* src) {
    return strcpy_s(dest, N, src);
}
template <size_t N>
errno_t wcscpy_s(wchar_t (&dest)[N], const wchar_t* src) {
    return wcscpy_s(dest, N, src);
}
template <size_t N>
errno_t strcat_s(char (&dest)[N], const char* src) {
    return strcat_s(dest, N, src);
}
template <size_t N>
errno_t wcscat_s(wchar_t (&dest)[N], const wchar_t* src) {
    return wcscat_s(dest, N, src);
}
template <size_t N>
errno_t strncpy_s(char (&dest)[N], const char* src, size_t count) {
    return strncpy_s(dest, N, src, count);
}

// Integer to text in radix 2..36 (negative values with '-' in radix 10 only, as the C runtime).
// EINVAL for a bad radix or buffer, ERANGE (empty buffer) when it does not fit.
errno_t _itoa_s(int value, char* buffer, size_t size, int radix);
errno_t _i64toa_s(long long value, char* buffer, size_t size, int radix);
errno_t _itow_s(int value, wchar_t* buffer, size_t size, int radix);
template <size_t N>
errno_t _itoa_s(int value, char (&buffer)[N], int radix) {
    return _itoa_s(value, buffer, N, radix);
}
template <size_t N>
errno_t _itow_s(int value, wchar_t (&buffer)[N], int radix) {
    return _itow_s(value, buffer, N, radix);
}

namespace tzbase {
// Case mapping used by CString: ASCII plus towupper/towlower of the C locale, whatever the
// process locale.
wchar_t ToUpperChar(wchar_t ch);
wchar_t ToLowerChar(wchar_t ch);
}  // namespace tzbase

// Text-macro names of the C runtime (TCHAR is wchar_t).
#define _tcslen wcslen
#define _tcscmp wcscmp
#define _tcsncmp wcsncmp
#define _tcsicmp _wcsicmp
#define _tcsnicmp _wcsnicmp
#define _tcschr wcschr
#define _tcsrchr wcsrchr
#define _tcsstr wcsstr
#define _tcscpy_s wcscpy_s
#define _tcscat_s wcscat_s
#define _stprintf_s swprintf_s
#define _ttoi _wtoi
#define _tstoi _wtoi
#define _ttof _wtof
#define _tstof _wtof
#define _ttoi64 _wtoi64
