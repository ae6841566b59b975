// The base of the exceptions thrown as in the class library: by heap pointer, caught as
// `catch (CException* e)` and freed by the catcher with e->Delete().
#pragma once

#include <tzbase/WinTypes.h>

class CException {
public:
    CException() = default;
    virtual ~CException() = default;
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;

    // Frees the exception (thrown ones live on the heap).
    void Delete() { delete this; }
    // Copies the message (cut, zero terminated) into buffer; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPWSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const;
};
