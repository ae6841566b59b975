/*
 * Describes a failed file call by a cause, the system error code and the file name, and turns
 * these into a message. Callers map the system code with OsErrorToException before they construct
 * or throw the exception.
 */
#include <tzbase/CFileException.h>

#include <string>

CFileException::CFileException(int cause, LONG lOsError, LPCWSTR lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName ? lpszFileName : L"") {}

// Several codes can share one cause, so an existing file is reported as accessDenied; m_lOsError
// keeps the exact code. Codes not listed become genericException.
int CFileException::OsErrorToException(LONG lOsError) {
    switch (lOsError) {
        case ERROR_SUCCESS:
            return none;
        case ERROR_FILE_NOT_FOUND:
            return fileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_CANT_RESOLVE_FILENAME:
            return badPath;
        case ERROR_TOO_MANY_OPEN_FILES:
            return tooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_FILE_EXISTS:
            return accessDenied;
        case ERROR_INVALID_HANDLE:
            return invalidFile;
        case ERROR_NEGATIVE_SEEK:
            return badSeek;
        case ERROR_SHARING_VIOLATION:
            return sharingViolation;
        case ERROR_DISK_FULL:
            return diskFull;
        case ERROR_HANDLE_EOF:
            return endOfFile;
        default:
            return genericException;
    }
}

void CFileException::Reset() {
    m_cause = none;
    // -1 rather than 0, because 0 is ERROR_SUCCESS.
    m_lOsError = -1;
    m_strFileName.Empty();
}

BOOL CFileException::GetErrorMessage(LPWSTR buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    if (!buffer || maxChars == 0) return FALSE;
    // Indexed by the cause, so the order must match the enum from none to endOfFile; a new cause
    // needs its text at the same place.
    static const wchar_t* const kReasons[] = {
        L"no error",
        L"an unspecified error occurred",
        L"the file was not found",
        L"the path is not valid",
        L"too many files are open",
        L"access was denied",
        L"the file handle is not valid",
        L"the current folder cannot be removed",
        L"the folder is full",
        L"the position cannot be set",
        L"a hardware error occurred",
        L"the file is in use",
        L"the region is locked",
        L"the disk is full",
        L"the end of the file was reached",
    };
    // A cause outside the table gets the text for an unspecified error instead of reading past the
    // array.
    const wchar_t* reason =
        m_cause >= 0 && m_cause <= endOfFile ? kReasons[m_cause] : kReasons[genericException];
    std::wstring text = m_strFileName.IsEmpty()
                            ? std::wstring(reason)
                            : std::wstring(m_strFileName.GetString()) + L": " + reason;
    // Leaves room for the terminating zero, which copy() does not write: with maxChars 5, "no
    // error" becomes "no e".
    size_t n = text.size() < maxChars - 1 ? text.size() : maxChars - 1;
    text.copy(buffer, n);
    buffer[n] = 0;
    return TRUE;
}

void AfxThrowFileException(int cause, LONG lOsError, LPCWSTR lpszFileName) {
    // Thrown as a pointer, so handlers catch CFileException* and have to free the object.
    throw new CFileException(cause, lOsError, lpszFileName);
}
