// File handles: CreateFile, ReadFile, WriteFile and their companions over a file descriptor.
//
// A file HANDLE is closed with CloseHandle like every other handle. Linux has no mandatory
// sharing: the share mode is accepted and not enforced. Folders cannot be opened (as on Windows
// without backup semantics): ERROR_ACCESS_DENIED. Descriptors are never inherited by programs
// this process starts.
#pragma once

#include <tzbase/WinTypes.h>

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

// Creation dispositions.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)

struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

// Win32 rules: INVALID_HANDLE_VALUE and the last error on failure (ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND, ERROR_FILE_EXISTS for CREATE_NEW over an existing file,
// ERROR_ACCESS_DENIED...); CREATE_ALWAYS and OPEN_ALWAYS over an existing file succeed with the
// last error ERROR_ALREADY_EXISTS, otherwise it is ERROR_SUCCESS. A new file gets the usual
// permissions (0666 less the umask), read-only with FILE_ATTRIBUTE_READONLY. The template handle
// and overlapped flags are ignored.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES sa,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES sa,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Synchronous only (overlapped must be null). ReadFile at the end of the file succeeds with 0
// bytes read; WriteFile writes everything or fails.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
               LPOVERLAPPED overlapped);
// The low 32 bits of the size; the high ones in *high when given.
DWORD GetFileSize(HANDLE file, LPDWORD high);
// Moves the file position; returns the low 32 bits of the new one.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
BOOL FlushFileBuffers(HANDLE file);
BOOL SetEndOfFile(HANDLE file);

namespace tzbase {

// The descriptor behind a file handle, or -1 for any other handle. It stays owned by the handle.
int FileHandleDescriptor(HANDLE file);

}  // namespace tzbase
