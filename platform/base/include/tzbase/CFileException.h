// The exception of CFile: what went wrong (m_cause), the system's error (m_lOsError, the Win32
// error code the file functions reported) and the file's name.
#pragma once

#include <tzbase/CException.h>
#include <tzbase/CString.h>

class CFileException : public CException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCWSTR lpszFileName = nullptr);

    // The cause of a Win32 error code.
    static int OsErrorToException(LONG lOsError);
    // Clears the record for reuse (CFile::Open fills the caller's record).
    void Reset();

    // "<file>: <reason>" in English.
    BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

// Throws a new CFileException (by pointer).
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1,
                                        LPCWSTR lpszFileName = nullptr);
