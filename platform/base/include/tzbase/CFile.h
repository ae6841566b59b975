// Binary files in the manner of the class library, over the file handles of FileHandles.h.
//
// Errors of Read, Write, Seek, GetLength and Flush throw a CFileException by pointer (catch
// `CFileException*` and call Delete()); Open reports through its return value and the caller's
// record instead. Share modes are accepted and not enforced (Linux has no mandatory sharing);
// typeText is treated as binary: bytes are never translated.
#pragma once

#include <tzbase/CFileException.h>
#include <tzbase/CString.h>
#include <tzbase/FileHandles.h>
#include <tzbase/WinTypes.h>

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };

    static const HANDLE hFileNull;

    CFile();
    // Takes ownership of an open file handle.
    explicit CFile(HANDLE hFile);
    // Opens at once; throws a CFileException when that fails.
    CFile(LPCWSTR lpszFileName, UINT nOpenFlags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // modeCreate makes the file (emptied unless modeNoTruncate). FALSE when the file cannot be
    // opened, with pError (when given) filled with the cause, the error code and the name.
    virtual BOOL Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // Bytes read; 0 at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    // The new position from the start.
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual void Flush();
    // Closes the file; throws when the handle cannot be closed.
    virtual void Close();
    // Closes the file and ignores every error.
    virtual void Abort();

    // The path as given to Open, and its last component.
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;

    operator HANDLE() const { return m_hFile; }

    HANDLE m_hFile;

protected:
    CString m_strFileName;

private:
    [[noreturn]] void ThrowLastError() const;
};
