/*
 * Maps Win32-style file calls onto POSIX descriptors. Opening wraps a descriptor in a FileObject
 * and registers that as a handle; the other calls turn the handle back into a descriptor through
 * FdOf, make the system call and translate errno for SetLastError. Sizes and positions are 64 bits
 * wide and are split into a low and a high half.
 */
#include <tzbase/FileHandles.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include <tzbase/CodePage.h>
#include <tzbase/Files.h>
#include "FileErrors.h"
#include "KernelObjects.h"

namespace {

class FileObject : public tzbase::detail::KernelObject {
public:
    // The object owns fd from here on and closes it in the destructor.
    explicit FileObject(int fd) : m_fd(fd) {}
    ~FileObject() override { ::close(m_fd); }
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// Returns -1 when the lookup finds no file object. The reference is dropped on return, so the
// handle must stay open while the caller uses the number.
int FdOf(HANDLE file) {
    auto object = tzbase::detail::LookupHandleAs<FileObject>(file);
    return object ? object->Fd() : -1;
}

BOOL FailErrno(int error) {
    SetLastError(tzbase::detail::ErrorFromErrno(error));
    return FALSE;
}

HANDLE OpenNative(const std::string& path, DWORD access, DWORD disposition, DWORD attributes) {
    int flags = O_CLOEXEC;
    bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
    // With neither access bit set the file is opened read-only, which is enough to query its size.
    flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (disposition) {
        case CREATE_NEW:
            flags |= O_CREAT | O_EXCL;
            break;
        case CREATE_ALWAYS:
            flags |= O_CREAT | O_TRUNC;
            break;
        case OPEN_EXISTING:
            break;
        case OPEN_ALWAYS:
            flags |= O_CREAT;
            break;
        case TRUNCATE_EXISTING:
            if (!write) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return INVALID_HANDLE_VALUE;
            }
            flags |= O_TRUNC;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
    }
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    struct stat before {};
    // Checked before open because open may create the file; afterwards there would be no telling
    // whether it was there already. Directories are refused by hand since POSIX lets them be
    // opened for reading.
    bool existed = ::stat(path.c_str(), &before) == 0;
    if (existed && S_ISDIR(before.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // The mode matters only if the file is created. Even 0444 does not stop this descriptor from
    // writing; it affects later opens.
    mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    int fd = ::open(path.c_str(), flags, mode);
    if (fd < 0) {
        // Saved at once, because the stat call below may overwrite errno.
        int error = errno;
        if (error == EEXIST) {
            SetLastError(ERROR_FILE_EXISTS);
        } else if (error == ENOENT) {
            // ENOENT does not say whether the file or its directory is missing, so the parent is
            // examined. The slash is kept: "/a/b" gives "/a/", and "/x" gives "/" instead of an
            // empty path.
            size_t slash = path.find_last_of('/');
            std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
            struct stat st {};
            bool parentThere = ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            SetLastError(parentThere ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        } else {
            FailErrno(error);
        }
        return INVALID_HANDLE_VALUE;
    }
    struct stat opened {};
    // Tested again on the descriptor itself, as the path may have come to name a directory after
    // the first stat.
    if (::fstat(fd, &opened) == 0 && S_ISDIR(opened.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = tzbase::detail::RegisterHandle(std::make_shared<FileObject>(fd));
    bool reported = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    // The last error is set on success too, so a caller of OPEN_ALWAYS can tell an existing file
    // from a new one.
    SetLastError(reported ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE) {
    // A null path is passed on as an empty one, which OpenNative reports as ERROR_PATH_NOT_FOUND.
    return OpenNative(path ? tzbase::PathToNative(path) : std::string(), access, disposition,
                      flagsAndAttributes);
}

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE) {
    return OpenNative(path ? TzNormalizePath(std::string(path)) : std::string(), access,
                      disposition, flagsAndAttributes);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
    if (read) *read = 0;
    int fd = FdOf(file);
    if (fd < 0 || overlapped || (!buffer && toRead)) {
        SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ssize_t n;
    do n = ::read(fd, buffer, toRead);
    while (n < 0 && errno == EINTR);
    if (n < 0) return FailErrno(errno);
    // End of file is a success with a count of 0, and a count below toRead is no error either.
    if (read) *read = static_cast<DWORD>(n);
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
               LPOVERLAPPED overlapped) {
    if (written) *written = 0;
    int fd = FdOf(file);
    if (fd < 0 || overlapped || (!buffer && toWrite)) {
        SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const char* p = static_cast<const char*>(buffer);
    DWORD done = 0;
    // write may accept fewer bytes than asked, so the loop goes on until all are out. If it fails
    // midway, written holds the bytes that did get out.
    while (done < toWrite) {
        ssize_t n = ::write(fd, p + done, toWrite - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (written) *written = done;
            return FailErrno(errno);
        }
        done += static_cast<DWORD>(n);
    }
    if (written) *written = done;
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD high) {
    int fd = FdOf(file);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : tzbase::detail::ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (high) *high = static_cast<DWORD>(size >> 32);
    // The low half of a valid size can equal INVALID_FILE_SIZE, so the last error is cleared to
    // tell the two apart. A size of 5 GiB gives high 1 and low 0x40000000.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
    int fd = FdOf(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t offset = distance;
    // Alone, distance is a signed offset. With distanceHigh it is the unsigned low half and the
    // sign comes from the high half: high -1 and low -16 combine to -16.
    if (distanceHigh)
        offset = static_cast<int64_t>(
            (static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
            static_cast<uint32_t>(distance));
    // Any method other than FILE_CURRENT and FILE_END counts from the start of the file.
    int whence = method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : SEEK_SET;
    off_t at = ::lseek(fd, offset, whence);
    if (at < 0) {
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : tzbase::detail::ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(at) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(at);
}

BOOL FlushFileBuffers(HANDLE file) {
    int fd = FdOf(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return ::fsync(fd) == 0 ? TRUE : FailErrno(errno);
}

BOOL SetEndOfFile(HANDLE file) {
    int fd = FdOf(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Seeking by 0 from the current position only reads it. ftruncate then cuts the file there, or
    // extends it with zero bytes if the position lies past the end.
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0 || ::ftruncate(fd, at) != 0) return FailErrno(errno);
    return TRUE;
}

namespace tzbase {

// The handle still owns the descriptor, so the caller must not close it; -1 means no file was
// found.
int FileHandleDescriptor(HANDLE file) {
    return FdOf(file);
}

}  // namespace tzbase
