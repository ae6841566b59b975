// The input checker of CEditEx: decides every typed (and pasted) text.
//
// CheckInput judges the text a keystroke would produce: an empty text is accepted; a text longer
// than the character limit is refused; a text IsValidInput accepts becomes the result; else, when
// IsValidChar accepts the typed character, the result is that character alone; else refused.
// The base accepts every text and character.
#pragma once

#include <tzbase/Windows.h>

class CEditCheckerBase {
public:
    CEditCheckerBase() = default;
    virtual ~CEditCheckerBase() = default;

    virtual BOOL CheckInput(CString& result, const CString& candidate, UINT ch);
    // current: the edit's text before the change.
    virtual BOOL IsValidInput(const CString& text, CString& current);
    virtual BOOL IsValidChar(UINT ch);
    virtual BOOL IsAcceptChar(UINT ch);
    // May rewrite text into its proper form; the base leaves it and accepts.
    virtual BOOL CorrectFormat(CString& text);
    // True for control characters (below 0x20).
    virtual BOOL IsCtrlChar(UINT ch);

    // A decimal number as it is being typed: an optional '-', digits, at most one '.'.
    static BOOL IsDoubleImpl(const CString& text);

    void SetExType(WORD type) { m_wExType = type; }
    WORD GetExType() const { return m_wExType; }
    // -1: no limit.
    void SetCharLimit(int n) { m_nCharLimit = n; }
    int GetCharLimit() const { return m_nCharLimit; }

protected:
    int m_nCharLimit = -1;
    WORD m_wExType = 0;
};
