// Code-page conversion with the Win32 conventions.
//
// CP_ACP, CP_THREAD_ACP, CP_OEMCP and 936 all mean GBK, whatever the process locale; CP_UTF8 is
// UTF-8. Wide text is wchar_t (UTF-32 on Linux), so lengths count wchar_t units.
//
// Lengths: a source length of -1 means "up to and including the terminating zero", and the result
// length then counts that zero too. A destination size of 0 asks for the needed size (nothing is
// written). A destination that is too small gives 0 and ERROR_INSUFFICIENT_BUFFER.
//
// Invalid input: bytes that do not decode become U+FFFD (one per bad byte); characters that the
// target code page cannot hold become '?' (GBK) or, for UTF-8, lone surrogates and values above
// U+10FFFF become EF BF BD (U+FFFD). With MB_ERR_INVALID_CHARS, bad bytes make the call fail with
// ERROR_NO_UNICODE_TRANSLATION instead. *usedDefaultChar (if given) tells whether '?' was used;
// a custom default character is used in place of '?' for GBK.
#pragma once

#include <string>

#include <tzbase/WinTypes.h>

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_GBK 936
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define WC_ERR_INVALID_CHARS 0x00000080

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, LPWSTR dst,
                        int dstLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLength, LPSTR dst,
                        int dstLength, LPCSTR defaultChar, LPBOOL usedDefaultChar);

// Whole-string helpers with the same replacement rules (no terminating zero involved).
namespace tzbase {
std::wstring GbkToWide(const std::string& gbk);
std::string WideToGbk(const std::wstring& wide);
std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);
// UTF-16 little-endian bytes (two per code unit, surrogate pairs above U+FFFF, no byte-order mark);
// code points that are no character become U+FFFD.
std::string WideToUtf16Le(const std::wstring& wide);
std::string GbkToUtf8Bytes(const std::string& gbk);
std::string Utf8ToGbkBytes(const std::string& utf8);
}  // namespace tzbase
