// Files, folders and paths.
//
// Every path given to these functions goes through TzNormalizePath first, so paths written with
// backslashes (in code or in configuration files) work. Narrow (A) paths are file-system bytes,
// that is UTF-8 on Linux, not GBK; wide (W) paths are converted to UTF-8.
#pragma once

#include <cstdio>
#include <string>

#include <tzbase/WinTypes.h>
#include <tzbase/WinTime.h>

// Backslashes become '/'. Nothing else changes (no folding of "//", no "." or ".." handling).
std::string TzNormalizePath(const std::string& path);
std::wstring TzNormalizePath(const std::wstring& path);

// The program's path from /proc/self/exe. Win32 rules: the result is the number of characters
// copied without the terminating zero; when the buffer is too small the path is cut, zero
// terminated, the result is size and the last error ERROR_INSUFFICIENT_BUFFER. The module
// argument is ignored (all our modules live in the program's folder).
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

// The temporary folder ($TMPDIR, else /tmp) ending in '/'. Returns the length without the zero,
// or, when the buffer is too small, the size needed including it (nothing written).
DWORD GetTempPathA(DWORD size, LPSTR buffer);
DWORD GetTempPathW(DWORD size, LPWSTR buffer);

// Same length rules as GetTempPath.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);
BOOL SetCurrentDirectoryW(LPCWSTR path);

// Win32 rules: FALSE with ERROR_ALREADY_EXISTS when the folder (or a file) is there already, FALSE
// with ERROR_PATH_NOT_FOUND when the parent is missing. Use tzbase::CreateDirectories for a whole
// chain.
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES sa);
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES sa);
BOOL RemoveDirectoryA(LPCSTR path);
BOOL RemoveDirectoryW(LPCWSTR path);

// C runtime: 0 on success, -1 (errno set) on failure. Modes of _access: 0 exists, 2 write,
// 4 read, 6 both.
int _access(const char* path, int mode);
int _waccess(const wchar_t* path, int mode);
int _mkdir(const char* path);
int _wmkdir(const wchar_t* path);
int _rmdir(const char* path);
int _unlink(const char* path);
int _wunlink(const wchar_t* path);
// fopen with a wide path and mode.
FILE* _wfopen(const wchar_t* path, const wchar_t* mode);

BOOL PathFileExistsA(LPCSTR path);
BOOL PathFileExistsW(LPCWSTR path);

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

// FILE_ATTRIBUTE_DIRECTORY or FILE_ATTRIBUTE_NORMAL (plus READONLY when not writable), or
// INVALID_FILE_ATTRIBUTES when the path does not exist.
DWORD GetFileAttributesA(LPCSTR path);
DWORD GetFileAttributesW(LPCWSTR path);

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;
typedef WIN32_FIND_DATAW WIN32_FIND_DATA;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

// Enumerates one folder. The pattern is "folder/name-pattern"; the name pattern may use '*' (any
// run, including none) and '?' (one character), matched case-sensitively against the whole name:
// "dir/log*" finds every entry whose name begins with "log", "dir/*.dmp" the ones ending in
// ".dmp", "dir/*" and "dir/*.*" everything. "." and ".." are never returned. Entries come in name
// order. INVALID_HANDLE_VALUE (ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND) when nothing matches;
// FindNextFile gives FALSE with ERROR_NO_MORE_FILES at the end. Close with FindClose.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE find);

// FALSE with ERROR_FILE_EXISTS when failIfExists and the target exists. The copy is written to a
// temporary file beside the target and renamed into place.
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists);
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
BOOL DeleteFileA(LPCSTR path);
BOOL DeleteFileW(LPCWSTR path);

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008

// A rename; with MOVEFILE_REPLACE_EXISTING an existing target is replaced atomically, with
// MOVEFILE_COPY_ALLOWED a move across file systems copies and then deletes the source.
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
BOOL MoveFileW(LPCWSTR from, LPCWSTR to);

namespace tzbase {

// The program's full path (no length limit) and its folder with a trailing '/'.
std::string GetModulePath();
std::string GetModuleDirectory();
std::wstring GetModuleDirectoryW();

// $TMPDIR or /tmp, ending in '/'.
std::string GetTempDirectory();
// The path of a folder of this user's own for temporary files of the program (not created, no
// trailing '/'): $XDG_RUNTIME_DIR/<name> when that folder is an absolute path to a folder of
// this user that no one else may enter; otherwise <temp folder>/<name>-<uid>. The temporary
// folder is shared by every user of the machine, so a plain name there would belong to whoever
// made it first.
std::string GetUserTempFolder(const std::string& name);

// Creates the folder and every missing parent; '\' and '/' both separate. True when the folder
// exists afterwards (also when it existed before).
bool CreateDirectories(const std::string& path);
bool CreateDirectories(const std::wstring& path);

// Writes data to a temporary file beside path, flushes it to disk, renames it over path and
// syncs the folder, so a reader sees the old or the new content, never a part, and the new one
// stays after a crash. False (and path untouched) on failure. Copies that earlier saves of path
// left behind when their process was killed are removed first.
enum : unsigned {
    kWriteOwnerOnly = 1,  // the file is readable and writable by its owner alone, from the start
    kWriteNoReplace = 2,  // an existing path is kept: false with errno EEXIST
};
bool WriteFileAtomic(const std::string& path, const std::string& data, unsigned flags = 0);
// Removes the temporary copies of path that saves of processes that are gone left behind
// ("<name>.tmp<pid>_<n>"), and the older form "<name>.XXXXXX" (six letters or digits) when it
// was made for its owner alone. Copies of running processes stay.
void RemoveStaleTemporaries(const std::string& path);
// The same for the given file name in folder, or for every file of folder when name is empty
// (then only the "<file>.tmp<pid>_<n>" form).
void RemoveStaleTemporariesIn(const std::string& folder, const std::string& name = std::string());
// Tests: called with the name of each file call of a save ("create", "write", "sync", "close",
// "rename" or "link" and "unlink", "open folder", "sync folder", then "done") before it is made;
// null for none.
void SetSaveStepHook(void (*hook)(const char* step));
// Reads a whole file; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& data);

// Wide path to file-system bytes (UTF-8) and back, normalising separators.
std::string PathToNative(const std::wstring& path);
std::wstring PathFromNative(const std::string& path);

}  // namespace tzbase
