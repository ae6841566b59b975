// Basic Windows-style types, handles, records and constants used throughout the terminal's code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>

// BOOL is an int, so nonzero results other than 1 also mean true; test the value itself instead of
// comparing it with TRUE.
typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef unsigned char BYTE;
typedef unsigned short WORD;
// Built on uint32_t because long is 64 bits wide on 64-bit Linux; records and bit packing below
// count on exactly 32 bits, as LONG and ULONG do.
typedef uint32_t DWORD;
typedef int INT;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef short SHORT;
typedef unsigned short USHORT;
typedef float FLOAT;
typedef long long LONGLONG;
typedef unsigned long long ULONGLONG;
// On 64-bit Linux int64_t is long, so INT64 and int64 have the same size but are distinct types:
// pointers to them do not convert and overloads tell them apart.
typedef long long INT64;
typedef unsigned long long UINT64;
// The 64-bit integer the protocol code uses (same type as the protobuf one).
typedef int64_t int64;
// MSVC's built-in 64-bit integer; a macro so that "unsigned __int64" works too.
#define __int64 long long

// Message parameters are as wide as a pointer, so a pointer can be cast into one and back without
// losing bits.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef uintptr_t ULONG_PTR;
typedef intptr_t LONG_PTR;
// Pointer-sized in spite of its name; storing one in a plain DWORD cuts the upper half on a 64-bit
// build.
typedef uintptr_t DWORD_PTR;
typedef ULONG_PTR SIZE_T;

typedef void VOID;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef DWORD* LPDWORD;
typedef WORD* LPWORD;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;
typedef int* LPINT;
typedef UINT* LPUINT;

typedef char CHAR;
typedef wchar_t WCHAR;
// TCHAR is wide unconditionally. wchar_t takes 4 bytes on Linux, so buffer sizes in characters
// must come from _countof, not from sizeof.
typedef wchar_t TCHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef wchar_t* LPWSTR;
typedef const wchar_t* LPCWSTR;
typedef wchar_t* LPTSTR;
typedef const wchar_t* LPCTSTR;
typedef char* PSTR;
typedef const char* PCSTR;
typedef wchar_t* PWSTR;
typedef const wchar_t* PCWSTR;

typedef int errno_t;

// Memory and array helpers.
#define ZeroMemory(destination, length) memset((destination), 0, (length))
// The length comes before the fill byte here, the reverse of memset; the macro swaps them.
#define FillMemory(destination, length, fill) memset((destination), (fill), (length))
// Goes to memcpy, so the two ranges must not overlap; MoveMemory is the one that allows it.
#define CopyMemory(destination, source, length) memcpy((destination), (source), (length))
#define MoveMemory(destination, source, length) memmove((destination), (source), (length))
// The size is deduced from a reference to an array, so passing a pointer fails to compile instead
// of giving a wrong count. For lfFaceName below it yields 32.
template <typename T, size_t N>
constexpr size_t _countof(T (&)[N]) {
    return N;
}

// Handles. HANDLE is the generic kernel-object handle (events, mutexes, find handles); the window
// and drawing handles are distinct opaque pointer types that platform/ui gives meaning to.
typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
struct HWND__;
typedef HWND__* HWND;
struct HDC__;
typedef HDC__* HDC;
struct HICON__;
typedef HICON__* HICON;
struct HMENU__;
typedef HMENU__* HMENU;
struct HACCEL__;
typedef HACCEL__* HACCEL;
struct HMONITOR__;
typedef HMONITOR__* HMONITOR;
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
struct HFONT__;
typedef HFONT__* HFONT;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;
struct HPEN__;
typedef HPEN__* HPEN;
struct HCURSOR__;
typedef HCURSOR__* HCURSOR;
// As void* it accepts the typed drawing handles without a cast, but C++ needs a cast to get back
// to HFONT, HBITMAP and the like.
typedef void* HGDIOBJ;

// All bits set, not null: a null check does not catch a failed CreateFileW or FindFirstFileW,
// while _beginthreadex reports failure with 0.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// Geometry records.
struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;
typedef POINT* PPOINT;

struct SIZE {
    LONG cx;
    LONG cy;
};
typedef SIZE* LPSIZE;

// Right and bottom are exclusive (GDI convention).
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

// Colours: 0x00BBGGRR.
typedef DWORD COLORREF;
typedef COLORREF* LPCOLORREF;

// Each channel is cut to its low 8 bits before packing, so 256 becomes 0 instead of spilling into
// the next channel. RGB(1, 2, 3) is 0x00030201.
constexpr COLORREF RGB(int r, int g, int b) {
    return (COLORREF)((r & 0xFF) | ((g & 0xFF) << 8) | ((DWORD)(b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) {
    return (BYTE)(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return (BYTE)((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return (BYTE)((c >> 16) & 0xFF);
}

// Word packing (message parameters).
constexpr WORD LOWORD(DWORD_PTR v) {
    return (WORD)(v & 0xFFFF);
}
// Bits above the low 32 are dropped. The result is unsigned, so a packed coordinate of -1 comes
// back as 65535 and must be cast to SHORT to regain its sign.
constexpr WORD HIWORD(DWORD_PTR v) {
    return (WORD)((v >> 16) & 0xFFFF);
}
constexpr BYTE LOBYTE(DWORD_PTR v) {
    return (BYTE)(v & 0xFF);
}
constexpr BYTE HIBYTE(DWORD_PTR v) {
    return (BYTE)((v >> 8) & 0xFF);
}
constexpr WORD MAKEWORD(int lo, int hi) {
    return (WORD)((lo & 0xFF) | ((hi & 0xFF) << 8));
}
// Masking stops the sign bits of a negative low part from overwriting the high part: MAKELONG(-1,
// 2) is 0x0002FFFF. The shift is done on an unsigned DWORD, so a high part of 0x8000 or more does
// not overflow a signed int.
constexpr LONG MAKELONG(int lo, int hi) {
    return (LONG)(DWORD)((DWORD)(lo & 0xFFFF) | ((DWORD)(hi & 0xFFFF) << 16));
}
// Going through DWORD zero-extends the packed value. MAKELONG(0, 0x8000) is negative, and widening
// it directly would fill the upper 32 bits with ones.
constexpr WPARAM MAKEWPARAM(int lo, int hi) {
    return (WPARAM)(DWORD)MAKELONG(lo, hi);
}
constexpr LPARAM MAKELPARAM(int lo, int hi) {
    return (LPARAM)(DWORD)MAKELONG(lo, hi);
}
constexpr LRESULT MAKELRESULT(int lo, int hi) {
    return (LRESULT)(DWORD)MAKELONG(lo, hi);
}

// Font record.
#define LF_FACESIZE 32
struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONTW LOGFONT;
typedef LOGFONTW* LPLOGFONTW;
typedef LOGFONTW* LPLOGFONT;

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
// Several names share one value, here and among the show codes, so two such synonyms cannot both
// be case labels in one switch.
#define FW_ULTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_DEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_ULTRABOLD 800
#define FW_HEAVY 900
#define FW_BLACK 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define GB2312_CHARSET 134

#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_SWISS 0x20

// DrawText flags.
#define DT_TOP 0x00000000
// DT_LEFT and DT_TOP are zero and cannot be tested with &; they hold when the centre, right,
// vertical-centre and bottom bits are clear.
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_WORD_ELLIPSIS 0x00040000

// Dialog and message-box results.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Show codes (ShowWindow, STARTUPINFO.wShowWindow).
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// WM_SIZE wParam.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4

#define MAX_PATH 260

// Error codes (GetLastError).
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
// The L suffix makes these signed long, while GetLastError returns an unsigned DWORD; the tests
// cast the constant so that both sides of a comparison have one type.
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_NOT_OWNER 288L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_CANT_RESOLVE_FILENAME 1921L

// The calling thread's last error code.
DWORD GetLastError();
void SetLastError(DWORD code);

#define CALLBACK
#define WINAPI
#define APIENTRY
#define PASCAL

// Text literals are wide: _T("x") is L"x".
#define _T(x) L##x
// The ## pastes onto the argument as written, without expanding it first, so only a literal works:
// TEXT(NAME) becomes the identifier LNAME.
#define TEXT(x) L##x
#define _TEXT(x) L##x
