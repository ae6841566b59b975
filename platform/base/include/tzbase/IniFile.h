// INI files with the behaviour of the Win32 profile functions.
//
// Section and key names compare without regard to ASCII case (bytes of double-byte GBK characters
// are not folded). Values are bytes as they stand in the file (GBK files stay GBK); white space
// around names and values is dropped, and one pair of matching quotes ("..." or '...') around a
// value is removed. Lines beginning with ';' are comments. The first matching section and key win.
// The file is read on every call. Paths follow the rules of Files.h; a relative path is relative
// to the current folder.
#pragma once

#include <tzbase/WinTypes.h>

// Copies the value (or the default, NULL meaning "") into buffer, cut to size - 1 bytes (never
// inside a double-byte character) and zero terminated; returns the bytes copied without the zero. A
// NULL key lists the section's keys and a NULL section lists the sections, each zero terminated and
// the list ended by a second zero (cut lists return size - 2).
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName);

// The leading decimal number of the value (optional sign; 0 when it has no digits); the default
// when the key is missing or its value is empty.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

// Sets key = value in section, creating the section and the file as needed. A NULL value deletes
// the key, a NULL key the whole section. Other lines, their order and their bytes are kept; the
// file is replaced atomically. FALSE when the file cannot be written.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
