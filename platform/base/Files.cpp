/*
 * Carries Win32 and C runtime file calls over to POSIX, and adds tzbase helpers for atomic saves,
 * folders and whole-file reads. The A and W entry points turn their path into a native one with
 * forward slashes and then share one narrow helper per job, while Win32 failures travel from errno
 * through ErrorFromErrno into the last error. A search reads its folder once into a FindObject
 * behind a handle, which later calls step through until FindClose drops it. Copies and atomic
 * saves fill a temporary sibling, sync it and only then link or rename it into place, so the
 * target does not show half-written content. One temp counter and one step hook are shared by the
 * whole process.
 */
#include <tzbase/Files.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <tzbase/CodePage.h>
#include "FileErrors.h"
#include "KernelObjects.h"

namespace fs = std::filesystem;

using tzbase::detail::ErrorFromErrno;

namespace {

// Returns FALSE so that callers can end with "return Fail(errno)". The errno value arrives as an
// argument, so it is read before anything here can change it.
BOOL Fail(int error) {
    SetLastError(ErrorFromErrno(error));
    return FALSE;
}

// The two overloads let templates such as FindFirstInto take either character type. A null path
// becomes an empty string, which the system calls then reject with ENOENT.
std::string Native(LPCSTR path) {
    return path ? TzNormalizePath(std::string(path)) : std::string();
}
std::string Native(LPCWSTR path) {
    return path ? tzbase::PathToNative(path) : std::string();
}

// Win32 copy-out rules of GetTempPath / GetCurrentDirectory.
template <typename Char>
DWORD CopyOutOrNeed(const std::basic_string<Char>& text, DWORD size, Char* buffer) {
    // Too small a buffer is left untouched and the result counts the terminator; on success it
    // does not. "abc" with size 3 returns 4, with size 4 it returns 3.
    if (!buffer || size < text.size() + 1) return (DWORD)text.size() + 1;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return (DWORD)text.size();
}

// Win32 copy-out rules of GetModuleFileName: cut to the buffer.
template <typename Char>
DWORD CopyOutCut(const std::basic_string<Char>& text, DWORD size, Char* buffer) {
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A cut copy is still terminated and returns size itself. "abc" with size 3 stores "ab" and
    // returns 3 with ERROR_INSUFFICIENT_BUFFER; with size 4 it also returns 3, but with
    // ERROR_SUCCESS, so the last error tells the two apart.
    if (text.size() + 1 > size) {
        std::copy(text.begin(), text.begin() + (size - 1), buffer);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return (DWORD)text.size();
}

// Empty when the directory cannot be determined. Given a buffer, GetCurrentDirectory then returns
// 0, the Win32 sign of failure.
std::string CurrentDirectory() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? std::string() : p.string();
}

// Whole-name match with '*' and '?'.
bool Match(const char* pattern, const char* name) {
    // Only the latest '*' is remembered, with the place in name where its run ends. On a mismatch
    // that run grows by one character and matching restarts behind the star. For "a*c" and "abcc"
    // the star takes "b", then "bc", until the last "c" ends both strings. Bytes are compared as
    // they are, so case matters.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern, ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

// The Unix epoch (0 seconds) gives 116444736000000000, stored as high 0x019DB1DE and low
// 0xD53E8000. Nanoseconds are cut down to whole 100-ns units.
FILETIME ToFileTime(const struct timespec& ts) {
    // 100-ns intervals since 1601-01-01.
    unsigned long long v = ((unsigned long long)ts.tv_sec + 11644473600ULL) * 10000000ULL +
                           (unsigned long long)ts.tv_nsec / 100;
    return FILETIME{(DWORD)v, (DWORD)(v >> 32)};
}

struct FoundEntry {
    std::string name;
    DWORD attributes;
    unsigned long long size;
    FILETIME created, accessed, written;
};

// A snapshot of the matches taken when the search starts. Files made or deleted afterwards do not
// change what the search returns.
class FindObject : public tzbase::detail::KernelObject {
public:
    std::vector<FoundEntry> entries;
    // Index of the entry the next FindNext call hands out.
    size_t next = 0;
};

DWORD AttributesOf(const std::string& path, const struct stat& st) {
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // Asks whether this process may write, not what the mode bits say, so the same file can differ
    // between users.
    if (access(path.c_str(), W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

// Collects all matches at once, returns the first through the parameter and leaves the rest to
// FindNext. A folder that cannot be opened gives ERROR_PATH_NOT_FOUND, a folder without a match
// ERROR_FILE_NOT_FOUND. Wildcards work only in the last path component, since the folder part is
// opened literally.
HANDLE FindFirst(const std::string& pattern, FoundEntry& first) {
    std::string folder, namePattern;
    size_t slash = pattern.rfind('/');
    if (slash == std::string::npos) {
        folder = ".", namePattern = pattern;
    } else {
        // "/x*" has its slash at 0, where the substring would be empty, so the root is named
        // outright.
        folder = slash == 0 ? "/" : pattern.substr(0, slash);
        namePattern = pattern.substr(slash + 1);
    }
    // In Win32 "*.*" means every file, but Match would insist on a dot and miss names like
    // "README".
    if (namePattern == "*.*") namePattern = "*";
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto found = std::make_shared<FindObject>();
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name == "." || name == ".." || !Match(namePattern.c_str(), name.c_str())) continue;
        std::string full = (folder == "/" ? "" : folder) + "/" + name;
        struct stat st;
        // stat describes what a symbolic link points to. When that fails, as for a dangling link,
        // lstat describes the link itself, so it is still listed.
        if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) continue;
        found->entries.push_back(FoundEntry{name, AttributesOf(full, st),
                                            (unsigned long long)st.st_size, ToFileTime(st.st_ctim),
                                            ToFileTime(st.st_atim), ToFileTime(st.st_mtim)});
    }
    if (found->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Directory order is unspecified; sorting by name bytes makes the results repeatable.
    std::sort(found->entries.begin(), found->entries.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
    first = found->entries[0];
    // Entry 0 has just been returned, so FindNext must go on at 1.
    found->next = 1;
    return tzbase::detail::RegisterHandle(found);
}

// Advances the position kept in the shared FindObject. At the end the position stays put, so
// further calls keep giving ERROR_NO_MORE_FILES.
BOOL FindNext(HANDLE handle, FoundEntry& entry) {
    auto found = tzbase::detail::LookupHandleAs<FindObject>(handle);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (found->next >= found->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    entry = found->entries[found->next++];
    return TRUE;
}

template <typename Data>
void FillCommon(const FoundEntry& e, Data* data) {
    data->dwFileAttributes = e.attributes;
    data->ftCreationTime = e.created;
    data->ftLastAccessTime = e.accessed;
    data->ftLastWriteTime = e.written;
    // The 64-bit size is split in two halves: 4294967301 bytes become high 1 and low 5.
    data->nFileSizeHigh = (DWORD)(e.size >> 32);
    data->nFileSizeLow = (DWORD)e.size;
    data->dwReserved0 = data->dwReserved1 = 0;
    data->cAlternateFileName[0] = 0;
}

void Fill(const FoundEntry& e, LPWIN32_FIND_DATAW data) {
    FillCommon(e, data);
    std::wstring name = tzbase::Utf8ToWide(e.name);
    // Longer names are cut so that the terminator still fits into the MAX_PATH array.
    size_t n = std::min(name.size(), (size_t)MAX_PATH - 1);
    std::copy(name.begin(), name.begin() + n, data->cFileName);
    data->cFileName[n] = 0;
}

void Fill(const FoundEntry& e, LPWIN32_FIND_DATAA data) {
    FillCommon(e, data);
    size_t n = std::min(e.name.size(), (size_t)MAX_PATH - 1);
    memcpy(data->cFileName, e.name.data(), n);
    data->cFileName[n] = 0;
}

// Gives each attempt its own number, so threads saving the same file do not pick the same
// temporary name.
std::atomic<unsigned> g_tempCounter{0};
std::atomic<void (*)(const char*)> g_saveStepHook{nullptr};

void SaveStep(const char* step) {
    // The hook is loaded once into a local, so clearing it from another thread cannot turn it null
    // between the test and the call.
    if (auto hook = g_saveStepHook.load()) hook(step);
}

// A new, empty file beside path, named path + ".tmp" + the process id + "_" + a counter, so a
// copy left by a process that is gone can be told apart (created with mode, less the umask);
// -1 on failure.
int CreateSibling(const std::string& path, std::string& tempPath, mode_t mode = 0666) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For "/a/b.ini", process 42 and counter 0 this is "/a/b.ini.tmp42_0". Staying in the
        // target's folder keeps both on one file system, which rename and link need.
        // TemporaryOwner parses this form, so the two must change together.
        tempPath = path + ".tmp" + std::to_string(getpid()) + "_" +
                   std::to_string(g_tempCounter.fetch_add(1));
        SaveStep("create");
        // O_EXCL refuses a name that already exists, even as a symbolic link, so an existing file
        // is not opened or truncated. Only EEXIST leads to another try; other errors return at
        // once with errno set for the caller.
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool AllDigits(const std::string& text, size_t from, size_t to) {
    // An empty range is no number, which makes TemporaryOwner reject names such as "a.tmp_1" or
    // "a.tmp42_".
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// The process id of a temporary copy of name ("name.tmp<pid>_<n>"), 0 when entry is none.
long TemporaryOwner(const std::string& entry, const std::string& name) {
    const std::string head = name + ".tmp";
    if (entry.size() <= head.size() || entry.compare(0, head.size(), head) != 0) return 0;
    const size_t bar = entry.find('_', head.size());
    // For "a.ini.tmp42_7" and name "a.ini" the head is 9 long and the bar sits at 11, so the
    // digits between them give 42. Anything but digits on either side of the bar makes it a
    // foreign file.
    if (bar == std::string::npos || !AllDigits(entry, head.size(), bar) ||
        !AllDigits(entry, bar + 1, entry.size()))
        return 0;
    return std::strtol(entry.c_str() + head.size(), nullptr, 10);
}

// An older save's copy of name: "name." and six letters or digits (mkstemp's), made for the
// owner alone (the copies that held secrets).
bool IsOlderTemporary(const std::string& entry, const std::string& name, const struct stat& st) {
    // The 7 is the dot plus the six random characters.
    if (entry.size() != name.size() + 7 || entry.compare(0, name.size(), name) != 0 ||
        entry[name.size()] != '.')
        return false;
    for (size_t i = name.size() + 1; i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    // The mode must be exactly 0600, with no other bit set.
    return (st.st_mode & 07777) == 0600;
}

bool ProcessGone(long pid) {
    // Zero is TemporaryOwner's "not a copy", and kill would address process groups for values of
    // zero or below. This process's own copies may belong to a save running in another thread.
    if (pid <= 0 || pid == static_cast<long>(getpid())) return false;
    // Signal 0 delivers nothing and only checks that the process exists. EPERM means it lives
    // under another user, so only ESRCH counts as gone.
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The rename itself is recorded in the folder, so the folder must be synced for the new name to
// survive a crash. Failure is not reported because the file is already in place by then.
void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    SaveStep("open folder");
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    SaveStep("sync folder");
    fsync(fd);  // where a file system cannot sync folders the rename stands as it is
    close(fd);
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 counts as failure, since retrying it could loop forever. Short writes
        // simply continue with the remainder.
        if (n <= 0) return false;
        data += n, size -= (size_t)n;
    }
    return true;
}

// Copies the content and permission bits into a temporary sibling of the target and puts it in
// place last. On failure the sibling is removed and an existing target keeps its content.
BOOL CopyNative(const std::string& from, const std::string& to, bool failIfExists) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Fail(errno);
    struct stat st;
    if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(in);
        return Fail(EACCES);
    }
    // An early answer that saves a useless copy; the link() below has the final say.
    if (failIfExists && access(to.c_str(), F_OK) == 0) {
        close(in);
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    std::string temp;
    int out = CreateSibling(to, temp);
    if (out < 0) {
        int error = errno;
        close(in);
        // The source is already open, so ENOENT here means the target's folder is missing. ENOTDIR
        // turns that into ERROR_PATH_NOT_FOUND instead of ERROR_FILE_NOT_FOUND.
        return Fail(error == ENOENT ? ENOTDIR : error);
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(in, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (!WriteAll(out, buffer, (size_t)n)) {
            ok = false;
            break;
        }
    }
    // Saved before close and the later calls can overwrite errno.
    int error = errno;
    close(in);
    // The sibling was created with the umask applied; fchmod ignores the umask, so the source's
    // bits arrive unchanged.
    if (ok) fchmod(out, st.st_mode & 07777);
    // The data must reach the disk before the name points to it, or a crash could leave the
    // target's name on incomplete content.
    if (ok && fsync(out) != 0) ok = false, error = errno;
    // close can report a late write error. An earlier error is kept, as it is the real cause.
    if (close(out) != 0 && ok) ok = false, error = errno;
    if (ok) {
        if (failIfExists) {
            // link() refuses an existing target: no window between the test and the rename.
            ok = link(temp.c_str(), to.c_str()) == 0;
            error = errno;
            unlink(temp.c_str());
            if (!ok) {
                SetLastError(error == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(error));
                return FALSE;
            }
            return TRUE;
        }
        // rename replaces an existing target in one step, so the name refers to either the old
        // file or the complete new one.
        ok = rename(temp.c_str(), to.c_str()) == 0;
        error = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        return Fail(error);
    }
    return TRUE;
}

// Uses lstat throughout, so a symbolic link is moved as a link and a dangling one at the target
// still counts as existing.
BOOL MoveNative(const std::string& from, const std::string& to, DWORD flags) {
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) return Fail(errno);
    // rename would silently replace the target, so without MOVEFILE_REPLACE_EXISTING it has to be
    // looked for first.
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && lstat(to.c_str(), &st) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (rename(from.c_str(), to.c_str()) == 0) return TRUE;
    // rename cannot cross file systems and reports EXDEV. The fallback copies and removes the
    // source only after the copy succeeded. CopyNative refuses directories, so those cannot be
    // moved this way.
    if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED)) {
        if (!CopyNative(from, to, !(flags & MOVEFILE_REPLACE_EXISTING))) return FALSE;
        unlink(from.c_str());
        return TRUE;
    }
    return Fail(errno);
}

int AccessNative(const std::string& path, int mode) {
    // F_OK is 0, so mode 0 tests existence alone; mode 6 asks for both reading and writing. Other
    // bits are ignored.
    int how = F_OK;
    if (mode & 2) how |= W_OK;
    if (mode & 4) how |= R_OK;
    return access(path.c_str(), how) == 0 ? 0 : -1;
}

// The search of FindFirstFileW/A and FindNextFileW/A, filled into either record.
template <typename Char, typename Data>
HANDLE FindFirstInto(const Char* pattern, Data* data) {
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    FoundEntry entry;
    HANDLE h = FindFirst(Native(pattern), entry);
    // The overload of Fill is picked by the record type. When nothing is found the caller's record
    // stays untouched.
    if (h != INVALID_HANDLE_VALUE) Fill(entry, data);
    return h;
}

template <typename Data>
BOOL FindNextInto(HANDLE find, Data* data) {
    FoundEntry entry;
    // data is tested first, so a null record does not use up an entry of the search.
    if (!data || !FindNext(find, entry)) return FALSE;
    Fill(entry, data);
    return TRUE;
}

DWORD AttributesNative(const std::string& path) {
    struct stat st;
    // Follows symbolic links, so a link to a folder reports FILE_ATTRIBUTE_DIRECTORY.
    if (stat(path.c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(path, st);
}

}  // namespace

// Swaps separators one for one and leaves the rest alone, including "..", doubled slashes and
// drive letters.
std::string TzNormalizePath(const std::string& path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::wstring TzNormalizePath(const std::wstring& path) {
    std::wstring out(path);
    std::replace(out.begin(), out.end(), L'\\', L'/');
    return out;
}

// The module handle is ignored: the answer is the running executable's path whatever is passed.
DWORD GetModuleFileNameA(HMODULE, LPSTR buffer, DWORD size) {
    return CopyOutCut(tzbase::GetModulePath(), size, buffer);
}

DWORD GetModuleFileNameW(HMODULE, LPWSTR buffer, DWORD size) {
    // Converted before cutting, so size counts wide characters and not bytes.
    return CopyOutCut(tzbase::Utf8ToWide(tzbase::GetModulePath()), size, buffer);
}

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
    // GetTempDirectory ends in '/', as callers of GetTempPath expect when they append a file name.
    // "/tmp/" needs size 6 and then returns 5.
    return CopyOutOrNeed(tzbase::GetTempDirectory(), size, buffer);
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
    return CopyOutOrNeed(tzbase::Utf8ToWide(tzbase::GetTempDirectory()), size, buffer);
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    return CopyOutOrNeed(CurrentDirectory(), size, buffer);
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
    return CopyOutOrNeed(tzbase::Utf8ToWide(CurrentDirectory()), size, buffer);
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
    // EINVAL has no case of its own in ErrorFromErrno and comes out as ERROR_INVALID_PARAMETER.
    if (!path) return Fail(EINVAL);
    return chdir(Native(path).c_str()) == 0 ? TRUE : Fail(errno);
}

BOOL SetCurrentDirectoryW(LPCWSTR path) {
    if (!path) return Fail(EINVAL);
    return chdir(Native(path).c_str()) == 0 ? TRUE : Fail(errno);
}

static BOOL MakeDirectory(const std::string& path) {
    // Answered here so that an empty or null path keeps ERROR_FILE_NOT_FOUND; the mapping below
    // would turn it into a missing parent.
    if (path.empty()) return Fail(ENOENT);
    if (mkdir(path.c_str(), 0777) == 0) return TRUE;
    // Only the last component is created, so ENOENT means that a parent is missing, which Win32
    // reports as ERROR_PATH_NOT_FOUND.
    return Fail(errno == ENOENT ? ENOTDIR : errno);
}

// The security attributes are ignored; the permissions are 0777 less the umask.
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
    return MakeDirectory(Native(path));
}
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
    return MakeDirectory(Native(path));
}

BOOL RemoveDirectoryA(LPCSTR path) {
    return rmdir(Native(path).c_str()) == 0 ? TRUE : Fail(errno);
}
BOOL RemoveDirectoryW(LPCWSTR path) {
    return rmdir(Native(path).c_str()) == 0 ? TRUE : Fail(errno);
}

// This and the underscore calls below follow the C runtime: 0 or -1, with the reason left in errno
// and the last error not set.
int _access(const char* path, int mode) {
    return path ? AccessNative(Native(path), mode) : -1;
}
int _waccess(const wchar_t* path, int mode) {
    return path ? AccessNative(Native(path), mode) : -1;
}
int _mkdir(const char* path) {
    return path && mkdir(Native(path).c_str(), 0777) == 0 ? 0 : -1;
}
int _wmkdir(const wchar_t* path) {
    return path && mkdir(Native(path).c_str(), 0777) == 0 ? 0 : -1;
}
int _rmdir(const char* path) {
    return path && rmdir(Native(path).c_str()) == 0 ? 0 : -1;
}
int _unlink(const char* path) {
    return path && unlink(Native(path).c_str()) == 0 ? 0 : -1;
}
int _wunlink(const wchar_t* path) {
    return path && unlink(Native(path).c_str()) == 0 ? 0 : -1;
}

FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
    if (!path || !mode) return nullptr;
    // Keep what the C library understands ("t" and ", ccs=..." are Windows-only).
    std::string m;
    // L"wt, ccs=UTF-8" becomes "w": the comma ends the scan and the "t" is dropped.
    for (const wchar_t* p = mode; *p && *p != L','; ++p)
        if (wcschr(L"rwa+bx", *p)) m.push_back((char)*p);
    return fopen(Native(path).c_str(), m.c_str());
}

BOOL PathFileExistsA(LPCSTR path) {
    return path && access(Native(path).c_str(), F_OK) == 0;
}
BOOL PathFileExistsW(LPCWSTR path) {
    return path && access(Native(path).c_str(), F_OK) == 0;
}

DWORD GetFileAttributesA(LPCSTR path) {
    return AttributesNative(Native(path));
}
DWORD GetFileAttributesW(LPCWSTR path) {
    return AttributesNative(Native(path));
}

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
    return FindFirstInto(pattern, data);
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
    return FindNextInto(find, data);
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    return FindFirstInto(pattern, data);
}

BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data) {
    return FindNextInto(find, data);
}

BOOL FindClose(HANDLE find) {
    // The type is checked before unregistering, so a handle to another kind of object is refused
    // instead of being closed here.
    if (!tzbase::detail::LookupHandleAs<FindObject>(find)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return tzbase::detail::UnregisterHandle(find);
}

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
    if (!from || !to) return Fail(EINVAL);
    return CopyNative(Native(from), Native(to), failIfExists != FALSE);
}

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
    if (!from || !to) return Fail(EINVAL);
    return CopyNative(Native(from), Native(to), failIfExists != FALSE);
}

static BOOL DeleteNative(const std::string& path) {
    struct stat st;
    // Folders are left to RemoveDirectory. lstat looks at the link itself, so a link to a folder
    // can still be deleted.
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(EACCES);
    return unlink(path.c_str()) == 0 ? TRUE : Fail(errno);
}

BOOL DeleteFileA(LPCSTR path) {
    return path ? DeleteNative(Native(path)) : Fail(EINVAL);
}
BOOL DeleteFileW(LPCWSTR path) {
    return path ? DeleteNative(Native(path)) : Fail(EINVAL);
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    if (!from || !to) return Fail(EINVAL);
    return MoveNative(Native(from), Native(to), flags);
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
    if (!from || !to) return Fail(EINVAL);
    return MoveNative(Native(from), Native(to), flags);
}

BOOL MoveFileW(LPCWSTR from, LPCWSTR to) {
    // Without MOVEFILE_REPLACE_EXISTING an existing target makes the move fail.
    return MoveFileExW(from, to, MOVEFILE_COPY_ALLOWED);
}

namespace tzbase {

std::string GetModulePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return std::string();
        // readlink cuts silently and adds no terminator. A completely filled buffer may hold a cut
        // path, so it is doubled and read again.
        if ((size_t)n < buffer.size()) return std::string(buffer.data(), (size_t)n);
        buffer.resize(buffer.size() * 2);
    }
}

std::string GetModuleDirectory() {
    std::string path = GetModulePath();
    size_t slash = path.rfind('/');
    // Keeps the trailing slash so a file name can be appended: "/opt/app/run" gives "/opt/app/".
    // An unknown path falls back to "./".
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::wstring GetModuleDirectoryW() {
    return Utf8ToWide(GetModuleDirectory());
}

std::string GetTempDirectory() {
    const char* tmp = getenv("TMPDIR");
    // An empty TMPDIR counts as unset, which also keeps back() below off an empty string.
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    if (folder.back() != '/') folder += '/';
    return folder;
}

// Only builds the name and creates nothing. The runtime folder is used only if it is absolute, a
// real directory, owned by this user and closed to others: mode 0700 passes, 0755 leaves 055 under
// the mask and does not. Otherwise user 1000 gets "<temp>/name-1000".
std::string GetUserTempFolder(const std::string& name) {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && runtime[0] == '/' && ::lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) {
        std::string folder = runtime;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return folder + "/" + name;
    }
    return GetTempDirectory() + name + "-" + std::to_string(::geteuid());
}

bool CreateDirectories(const std::string& path) {
    std::string native = TzNormalizePath(path);
    if (native.empty()) return false;
    std::error_code ec;
    fs::create_directories(native, ec);
    // The final check decides, not the result of create_directories, so a folder that already
    // existed counts as success.
    return fs::is_directory(native, ec);
}

bool CreateDirectories(const std::wstring& path) {
    return CreateDirectories(PathToNative(path));
}

// Returns true once the new content carries the final name. On false from a write, sync or rename,
// the previous file is still there and the temporary copy is removed.
bool WriteFileAtomic(const std::string& path, const std::string& data, unsigned flags) {
    std::string native = TzNormalizePath(path);
    RemoveStaleTemporaries(native);
    const bool ownerOnly = (flags & kWriteOwnerOnly) != 0;
    std::string temp;
    int fd = CreateSibling(native, temp, ownerOnly ? 0600 : 0666);
    if (fd < 0) return false;
    struct stat st;
    // Keeps the permissions of the file being replaced, and sets them before any data is written.
    // Owner-only files skip this and stay 0600 even if the old file was more open.
    if (!ownerOnly && stat(native.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);
    SaveStep("write");
    bool ok = WriteAll(fd, data.data(), data.size());
    SaveStep("sync");
    ok = ok && fsync(fd) == 0;
    SaveStep("close");
    // close stands first so that it runs even after a failed write; the other way round the
    // descriptor would leak.
    ok = close(fd) == 0 && ok;
    int error = 0;
    bool tempGone = false;
    if (ok && (flags & kWriteNoReplace)) {
        // link() refuses an existing target: whoever made the file first keeps it.
        SaveStep("link");
        // On success both names refer to the same file, so removing the temporary name leaves the
        // target intact.
        ok = link(temp.c_str(), native.c_str()) == 0;
        error = errno;
        SaveStep("unlink");
        unlink(temp.c_str());
        tempGone = true;
    } else if (ok) {
        SaveStep("rename");
        ok = rename(temp.c_str(), native.c_str()) == 0;
        error = errno;
    }
    if (!ok) {
        if (!tempGone) unlink(temp.c_str());
        // Restores the error of link or rename, which the unlink may have overwritten.
        if (error) errno = error;
        return false;
    }
    SyncFolderOf(native);
    SaveStep("done");
    return true;
}

void RemoveStaleTemporaries(const std::string& path) {
    const std::string native = TzNormalizePath(path);
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : native.substr(0, slash);
    const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    RemoveStaleTemporariesIn(folder, name);
}

void RemoveStaleTemporariesIn(const std::string& folder, const std::string& name) {
    const std::string native = TzNormalizePath(folder);
    DIR* dir = opendir(native.c_str());
    if (!dir) return;
    std::vector<std::string> gone;
    while (dirent* e = readdir(dir)) {
        const std::string entry = e->d_name;
        // Only tells whether ".tmp" occurs at all. The name is cut at the last occurrence, so
        // "a.tmp.tmp42_7" belongs to "a.tmp".
        const size_t dot = entry.find(".tmp");
        // Without a name: every file's copies ("<file>.tmp<pid>_<n>").
        const std::string of = !name.empty()              ? name
                               : dot == std::string::npos ? std::string()
                                                          : entry.substr(0, entry.rfind(".tmp"));
        if (of.empty()) continue;
        struct stat st;
        const std::string full = native + "/" + entry;
        // Considers only regular files of the current user; lstat keeps symbolic links out.
        if (lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
            continue;
        // The older form carries no process id to check, so it is matched only against a name the
        // caller gave.
        if (ProcessGone(TemporaryOwner(entry, of)) ||
            (!name.empty() && IsOlderTemporary(entry, of, st)))
            gone.push_back(full);
    }
    closedir(dir);
    // Deleted after the listing ends, because changing a folder during readdir makes it
    // unspecified what is still returned.
    for (const std::string& f : gone) unlink(f.c_str());
}

// Null switches the hook off. A replacing save reports create, write, sync, close, rename, open
// folder, sync folder and done, in this order. CopyNative reports only "create". The hook runs on
// the thread that saves.
void SetSaveStepHook(void (*hook)(const char* step)) {
    g_saveStepHook = hook;
}

// Replaces the content of data. After a read error it returns false and data holds the bytes read
// so far.
bool ReadFileBytes(const std::string& path, std::string& data) {
    data.clear();
    int fd = open(TzNormalizePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        data.append(buffer, (size_t)n);
    }
    close(fd);
    return ok;
}

std::string PathToNative(const std::wstring& path) {
    return WideToUtf8(TzNormalizePath(path));
}
std::wstring PathFromNative(const std::string& path) {
    return Utf8ToWide(TzNormalizePath(path));
}

}  // namespace tzbase

namespace tzbase {
namespace detail {

// Callers choose ENOTDIR on purpose when a parent folder is missing, and EINVAL for null
// arguments, which relies on the default case. Changing either mapping changes those results too.
DWORD ErrorFromErrno(int error) {
    switch (error) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EEXIST:
            return ERROR_ALREADY_EXISTS;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case ENOSPC:
            return ERROR_DISK_FULL;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case ELOOP:
            return ERROR_CANT_RESOLVE_FILENAME;
        default:
            return ERROR_INVALID_PARAMETER;
    }
}

}  // namespace detail
}  // namespace tzbase
