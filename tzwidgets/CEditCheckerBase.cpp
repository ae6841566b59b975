/*
 * Supplies the permissive default rules behind the edit's input checks. CheckInput asks
 * IsValidInput about the whole text first and turns to IsValidChar only after a refusal, so a
 * derived checker steers the outcome by overriding either one.
 */
#include "CEditCheckerBase.h"

BOOL CEditCheckerBase::CheckInput(CString& result, const CString& candidate, UINT ch) {
    if (candidate.IsEmpty()) {
        result = candidate;
        return TRUE;
    }
    if (m_nCharLimit >= 0 && candidate.GetLength() > m_nCharLimit) return FALSE;
    CString current = result;
    if (IsValidInput(candidate, current)) {
        result = candidate;
        return TRUE;
    }
    if (IsValidChar(ch)) {
        result = CString((wchar_t)ch);
        return TRUE;
    }
    return FALSE;
}

BOOL CEditCheckerBase::IsValidInput(const CString&, CString&) {
    return TRUE;
}

BOOL CEditCheckerBase::IsValidChar(UINT) {
    return TRUE;
}

BOOL CEditCheckerBase::IsAcceptChar(UINT) {
    return TRUE;
}

BOOL CEditCheckerBase::CorrectFormat(CString&) {
    return TRUE;
}

BOOL CEditCheckerBase::IsCtrlChar(UINT ch) {
    return ch < 0x20;
}

BOOL CEditCheckerBase::IsDoubleImpl(const CString& text) {
    if (text.IsEmpty()) return FALSE;
    int i = 0, n = text.GetLength();
    if (text[0] == L'-') ++i;
    bool dot = false;
    for (; i < n; ++i) {
        wchar_t c = text[i];
        if (c == L'.') {
            if (dot) return FALSE;
            dot = true;
        } else if (c < L'0' || c > L'9') {
            return FALSE;
        }
    }
    // A lone "-", "." or "-." passes too, as a step on the way to "-.5", so a caller that needs a
    // value must still parse the text.
    return TRUE;
}
