/*
 * Wraps one Win32 file handle that the object owns, with hFileNull marking the closed state. Open
 * reports failure through its return value and an optional CFileException, while reading, writing,
 * seeking and closing throw. The exceptions are built from GetLastError, so no other system call
 * may come between a failed call and ThrowLastError.
 */
#include <tzbase/CFile.h>

#include <tzbase/Files.h>
#include <tzbase/Sync.h>

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(hFileNull) {}

// Takes over an open handle, which the destructor will close. The file name stays empty, so later
// errors carry none.
CFile::CFile(HANDLE hFile) : m_hFile(hFile) {}

// A failed Open leaves no handle behind, which matters because the destructor does not run when a
// constructor throws.
CFile::CFile(LPCWSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull) {
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName.GetString());
}

// Uses Abort because Close can throw, which a destructor must not do.
CFile::~CFile() {
    if (m_hFile != hFileNull) Abort();
}

// A file that is already open is closed first, even if the new open then fails.
BOOL CFile::Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (pError) pError->Reset();
    if (m_hFile != hFileNull) Abort();
    m_strFileName = lpszFileName ? lpszFileName : L"";
    DWORD access = 0;
    // The low two bits select the access; the combination left over is rejected as an invalid
    // parameter.
    switch (nOpenFlags & 0x3) {
        case modeRead:
            access = GENERIC_READ;
            break;
        case modeWrite:
            access = GENERIC_WRITE;
            break;
        case modeReadWrite:
            access = GENERIC_READ | GENERIC_WRITE;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            if (pError) {
                pError->m_cause = CFileException::genericException;
                pError->m_lOsError = ERROR_INVALID_PARAMETER;
                pError->m_strFileName = m_strFileName;
            }
            return FALSE;
    }
    DWORD disposition = OPEN_EXISTING;
    // modeCreate alone empties an existing file; with modeNoTruncate its content is kept. Without
    // modeCreate the file must exist, and modeNoTruncate has no effect.
    if (nOpenFlags & modeCreate)
        disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    HANDLE h = CreateFileW(m_strFileName.GetString(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        LONG code = static_cast<LONG>(GetLastError());
        if (pError) {
            pError->m_cause = CFileException::OsErrorToException(code);
            pError->m_lOsError = code;
            pError->m_strFileName = m_strFileName;
        }
        return FALSE;
    }
    m_hFile = h;
    return TRUE;
}

void CFile::ThrowLastError() const {
    LONG code = static_cast<LONG>(GetLastError());
    AfxThrowFileException(CFileException::OsErrorToException(code), code,
                          m_strFileName.GetString());
}

// May return fewer bytes than asked for, and 0 at the end of the file. A count of zero returns
// before the handle is used.
UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0) return 0;
    DWORD read = 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &read, nullptr)) ThrowLastError();
    return read;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    DWORD written = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &written, nullptr)) ThrowLastError();
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    // The offset travels in two halves: 0x100000005 becomes high 1 and low 5, and the new position
    // is put together the same way.
    LONG high = static_cast<LONG>(lOff >> 32);
    DWORD method = nFrom == current ? FILE_CURRENT : nFrom == end ? FILE_END : FILE_BEGIN;
    DWORD low = SetFilePointer(m_hFile, static_cast<LONG>(lOff & 0xFFFFFFFF), &high, method);
    // 0xFFFFFFFF is also a valid low half, as in position 0x1FFFFFFFF, so only the error code
    // tells a failure from a result.
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) ThrowLastError();
    return (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
}

ULONGLONG CFile::GetPosition() const {
    LONG high = 0;
    DWORD low = SetFilePointer(m_hFile, 0, &high, FILE_CURRENT);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) ThrowLastError();
    return (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
}

ULONGLONG CFile::GetLength() const {
    DWORD high = 0;
    DWORD low = GetFileSize(m_hFile, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) ThrowLastError();
    return (static_cast<ULONGLONG>(high) << 32) | low;
}

// SetEndOfFile acts at the current position, hence the seek first. The old position is restored
// only if it still lies inside the file: from 80, SetLength(200) returns to 80, while
// SetLength(50) stays at 50.
void CFile::SetLength(ULONGLONG dwNewLen) {
    ULONGLONG keep = GetPosition();
    Seek(static_cast<LONGLONG>(dwNewLen), begin);
    if (!SetEndOfFile(m_hFile)) ThrowLastError();
    if (keep < dwNewLen) Seek(static_cast<LONGLONG>(keep), begin);
}

void CFile::Flush() {
    if (m_hFile == hFileNull) return;
    if (!FlushFileBuffers(m_hFile)) ThrowLastError();
}

void CFile::Close() {
    HANDLE h = m_hFile;
    // Cleared before the handle is closed, so that a throw leaves the object closed and the
    // destructor does not close it again. The name is kept until later for the exception.
    m_hFile = hFileNull;
    if (h != hFileNull && !CloseHandle(h)) {
        LONG code = static_cast<LONG>(GetLastError());
        AfxThrowFileException(CFileException::OsErrorToException(code), code,
                              m_strFileName.GetString());
    }
    m_strFileName.Empty();
}

void CFile::Abort() {
    if (m_hFile != hFileNull) CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_strFileName.Empty();
}

// Text after the last slash or backslash: "C:\a\b.txt" gives "b.txt". Without a separator it is
// the whole name, and after a trailing one it is empty.
CString CFile::GetFileName() const {
    std::wstring path = m_strFileName.GetString();
    size_t cut = path.find_last_of(L"/\\");
    return CString(cut == std::wstring::npos ? path.c_str() : path.c_str() + cut + 1);
}
